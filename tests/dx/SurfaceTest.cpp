// Surfaces: bounds and description, locks and fills, blits with stretching,
// format conversion, the painter, and the DirectDraw face.
#include "DxTestSupport.h"

#include <thread>

using namespace dxtest;

namespace {

// Checks the same surface from both faces: bounds and format through IDXSurface, size, pitch and
// pixel flags through DirectDraw.
TEST(Surface, CreatedWithDiscreteBoundsAndWorkingFormat) {
    CComPtr<IDXSurface> s = NewSurface(12, 7);
    ASSERT_TRUE(s);
    DXBNDS b;
    ASSERT_EQ(s->GetBounds(&b), S_OK);
    EXPECT_EQ(b.eType, DXBT_DISCRETE);
    EXPECT_EQ(b.u.D[DXB_X].Min, 0);
    EXPECT_EQ(b.u.D[DXB_X].Max, 12);
    EXPECT_EQ(b.u.D[DXB_Y].Max, 7);
    EXPECT_EQ(b.u.D[DXB_Z].Max, 1);
    EXPECT_EQ(b.u.D[DXB_T].Max, DX_TIME_END);
    GUID format;
    ASSERT_EQ(s->GetPixelFormat(&format, nullptr), S_OK);
    EXPECT_EQ(format, DDPF_PMARGB32);
    EXPECT_EQ(Pixels(s), std::vector<std::uint32_t>(12 * 7, 0u)) << "new surfaces are transparent black";

    CComPtr<IDirectDrawSurface> dd;
    ASSERT_EQ(s->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&dd)), S_OK);
    DDSURFACEDESC desc;
    desc.dwSize = 108;
    ASSERT_EQ(dd->GetSurfaceDesc(&desc), S_OK);
    EXPECT_EQ(desc.dwWidth, 12u);
    EXPECT_EQ(desc.dwHeight, 7u);
    // Four bytes a pixel without row padding: 12 * 4 = 48.
    EXPECT_EQ(desc.lPitch, 48);
    EXPECT_TRUE(desc.ddpfPixelFormat.dwFlags & DDPF_ALPHAPREMULT);
    // The caller's structure size is validated: 108 is accepted above, 40 is refused.
    desc.dwSize = 40;
    EXPECT_EQ(dd->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
}

// Each row of the table breaks one argument and keeps the others valid, so the error code can be
// tied to that argument.
TEST(Surface, CreationRefusesBadArguments) {
    CComPtr<IDXSurfaceFactory> f = SurfaceFactory();
    CComPtr<IDXSurface> s;
    struct Case {
        LONG w, h;
        const GUID* format;
        HRESULT want;
    };
    const GUID unknown = {1, 2, 3, {4}};
    // Empty and negative sizes are bad bounds, while a size that is well formed but too large gets
    // the general argument error.
    const Case cases[] = {
        {0, 5, &DDPF_PMARGB32, DXTERR_INVALID_BOUNDS},
        {5, -1, &DDPF_PMARGB32, DXTERR_INVALID_BOUNDS},
        {40000, 5, &DDPF_PMARGB32, E_INVALIDARG},
        {5, 5, &unknown, DXTERR_UNSUPPORTED_FORMAT},
    };
    for (const Case& c : cases) {
        const DXBNDS b = DXDiscreteBounds(c.w, c.h);
        EXPECT_EQ(f->CreateSurface(nullptr, nullptr, c.format, &b, 0, nullptr, IID_IDXSurface,
                                   reinterpret_cast<void**>(&s)),
                  c.want)
            << c.w << "x" << c.h;
        // A failed creation must leave the result pointer empty, which also lets the next row use
        // it again.
        EXPECT_FALSE(s);
    }
    const DXBNDS ok = DXDiscreteBounds(4, 4);
    EXPECT_EQ(f->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &ok, 0, reinterpret_cast<IUnknown*>(f.p()),
                               IID_IDXSurface, reinterpret_cast<void**>(&s)),
              CLASS_E_NOAGGREGATION);
}

// The rectangle counts from the corner of the locked region, not of the surface. Here {1, 0, 10,
// 10} moves by (2, 1) to x 3..12 and y 1..11, then is cut to the region x 2..5, y 1..3. Four
// pixels remain: x 3 and 4 in rows 1 and 2.
TEST(Surface, FillRectIsRelativeToTheLockedRegionAndClipped) {
    CComPtr<IDXSurface> s = NewSurface(6, 4);
    // Starts from discrete bounds so that only the X and Y ranges need replacing.
    DXBNDS region = DXDiscreteBounds(0, 0);
    region.u.D[DXB_X] = {2, 5};
    region.u.D[DXB_Y] = {1, 3};
    {
        // The inner scope ends the write lock before the pixels are read back.
        CComPtr<IDXARGBReadWritePtr> p;
        ASSERT_EQ(s->LockSurface(&region, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                                 reinterpret_cast<void**>(&p), nullptr),
                  S_OK);
        const RECT r{1, 0, 10, 10};  // beyond the region on purpose
        p->FillRect(&r, 0xFF102030u, FALSE);
    }
    const auto px = Pixels(s);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
            const bool inside = x >= 3 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(px[y * 6 + x], inside ? 0xFF102030u : 0u) << x << "," << y;
        }
}

// Source over destination with premultiplied colours: result = source + destination * (255 -
// source alpha) / 255. With alpha 128, blue becomes 255 * 127 / 255 = 127, red is 128 + 0 and
// alpha is 128 + 127 = 255. The tolerance of 1 allows for different rounding.
TEST(Surface, FillRectOverCompositesPremultiplied) {
    CComPtr<IDXSurface> s = NewSurface(2, 1);
    FillColor(s, 0xFF0000FFu);  // opaque blue
    CComPtr<IDXARGBReadWritePtr> p;
    ASSERT_EQ(s->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                             reinterpret_cast<void**>(&p), nullptr),
              S_OK);
    p->FillRect(nullptr, 0x80800000u, TRUE);  // half-transparent red, premultiplied
    // Releasing the pointer ends the lock, which has to happen before the pixels are read.
    p.Release();
    const auto px = Pixels(s);
    EXPECT_EQ(px[0] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((px[0] >> 16) & 255), 0x80, 1);
    EXPECT_NEAR(static_cast<int>(px[0] & 255), 0x7F, 1);
}

// Two readers may hold the surface together, but a writer needs it alone. A request that its own
// thread blocks fails at once even with an infinite timeout, while a request from another thread
// waits for its timeout and then gives up.
TEST(Surface, LocksAreReadersOrOneWriter) {
    CComPtr<IDXSurface> s = NewSurface(4, 4);
    CComPtr<IDXARGBReadPtr> r1, r2;
    ASSERT_EQ(s->LockSurface(nullptr, 0, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&r1), nullptr), S_OK);
    ASSERT_EQ(s->LockSurface(nullptr, 0, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&r2), nullptr), S_OK);
    CComPtr<IDXARGBReadWritePtr> w;
    // Only this thread holds the readers: waiting would never end.
    EXPECT_EQ(s->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                             reinterpret_cast<void**>(&w), nullptr),
              E_UNEXPECTED);
    // Another thread times out instead.
    HRESULT other = S_OK;
    // The pointer lives inside the thread function, so a lock that was granted by mistake would be
    // released there. The result is read only after join, which makes the shared variable safe to
    // use without further synchronisation.
    std::thread t([&] {
        CComPtr<IDXARGBReadWritePtr> w2;
        other = s->LockSurface(nullptr, 20, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr, reinterpret_cast<void**>(&w2),
                               nullptr);
    });
    t.join();
    EXPECT_EQ(other, E_ABORT);
    // Both readers have to go before the writer gets in, and a timeout of 0 then suffices.
    r1.Release();
    r2.Release();
    EXPECT_EQ(s->LockSurface(nullptr, 0, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr, reinterpret_cast<void**>(&w), nullptr),
              S_OK);
    // A read lock cannot hand out write access.
    CComPtr<IDXARGBReadWritePtr> bad;
    // Without this release the next request would run into the writer's lock, and the test could
    // not show that the interface is the reason for the refusal.
    w.Release();
    EXPECT_EQ(s->LockSurface(nullptr, 0, DXLOCKF_READ, IID_IDXARGBReadWritePtr, reinterpret_cast<void**>(&bad), nullptr),
              E_INVALIDARG);
    // Five columns on a surface four wide: a region that reaches outside is refused, not clipped.
    DXBNDS outside = DXDiscreteBounds(5, 4);
    EXPECT_EQ(s->LockSurface(&outside, 0, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&r1), nullptr),
              DXTERR_INVALID_BOUNDS);
}

// The id is compared only for change, not for a particular value or step. A reader that keeps the
// old id can thus tell whether the pixels need reading again.
TEST(Surface, WritesAdvanceTheSurfaceGeneration) {
    CComPtr<IDXSurface> s = NewSurface(3, 3);
    ULONG before = 0, after = 0;
    s->GetGenerationId(&before);
    Pixels(s);
    s->GetGenerationId(&after);
    EXPECT_EQ(before, after) << "reading is not a change";
    FillColor(s, 0xFFFFFFFFu);
    s->GetGenerationId(&after);
    EXPECT_NE(before, after);
}

// The four source colours differ, so a flipped or transposed copy shows up. Pixels are addressed
// as y * width + x throughout.
TEST(Surface, BltCopiesAndStretches) {
    CComPtr<IDXSurface> src = NewSurface(2, 2);
    Fill(src, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    CComPtr<IDirectDrawSurface> ddSrc, ddDst;
    ASSERT_EQ(src->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&ddSrc)), S_OK);

    // Same size into a region: exact.
    CComPtr<IDXSurface> dst = NewSurface(4, 3);
    ASSERT_EQ(dst->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&ddDst)), S_OK);
    const RECT at{1, 1, 3, 3};
    ASSERT_EQ(ddDst->Blt(&at, ddSrc, nullptr, DDBLT_WAIT, nullptr), S_OK);
    auto px = Pixels(dst);
    // Pixel 0 lies outside the target rectangle and stays transparent. Index 5 is the rectangle's
    // first pixel (1, 1) and index 10 its last, (2, 2).
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[1 * 4 + 1], 0xFFFF0000u);
    EXPECT_EQ(px[2 * 4 + 2], 0xFFFFFFFFu);

    // Whole onto whole, stretched 2x3 -> 20x30: corners keep their colours.
    CComPtr<IDXSurface> big = NewSurface(20, 30);
    CComPtr<IDirectDrawSurface> ddBig;
    ASSERT_EQ(big->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&ddBig)), S_OK);
    ASSERT_EQ(ddBig->Blt(nullptr, ddSrc, nullptr, DDBLT_WAIT, nullptr), S_OK);
    px = Pixels(big);
    // In a picture 20 wide and 30 high, the corners are at 0, 19, 580 and 599. They must be exact,
    // so filtering may not blend in a neighbour or the transparent outside at the edges.
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[19], 0xFF00FF00u);
    EXPECT_EQ(px[29 * 20], 0xFF0000FFu);
    EXPECT_EQ(px[29 * 20 + 19], 0xFFFFFFFFu);

    // Rectangles outside either surface are refused.
    const RECT outside{3, 0, 5, 2};
    EXPECT_EQ(ddDst->Blt(&outside, ddSrc, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
    // Left equals right, so this source rectangle has no width. It is an error and not a blit that
    // does nothing.
    const RECT empty{1, 1, 1, 2};
    EXPECT_EQ(ddDst->Blt(nullptr, ddSrc, &empty, 0, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ddDst->Blt(nullptr, nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
}

// Source and destination overlap by two pixels. Copying in place from left to right would read
// pixels already overwritten and spread the first one, giving 1, 1, 1, 1 instead of 1, 1, 2, 3.
TEST(Surface, BltWithinOneSurfaceReadsTheOldPixels) {
    CComPtr<IDXSurface> s = NewSurface(4, 1);
    Fill(s, {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u});
    CComPtr<IDirectDrawSurface> dd;
    ASSERT_EQ(s->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&dd)), S_OK);
    const RECT src{0, 0, 3, 1}, dst{1, 0, 4, 1};
    ASSERT_EQ(dd->Blt(&dst, dd, &src, 0, nullptr), S_OK);
    EXPECT_EQ(Pixels(s), (std::vector<std::uint32_t>{0xFF000001u, 0xFF000001u, 0xFF000002u, 0xFF000003u}));
}

// Premultiplied to straight alpha and back. The three pixels are an opaque one, which must survive
// exactly, a half-transparent one, which may lose a rounding step, and a transparent one.
TEST(Surface, CopyToNewFormatRoundTrips) {
    CComPtr<IDXSurface> pm = NewSurface(3, 1);
    Fill(pm, {0xFF336699u, 0x80402010u, 0x00000000u});
    CComPtr<IDXSurface> straight, back, rgb;
    CComPtr<IDXSurfaceFactory> f = SurfaceFactory();
    ASSERT_EQ(f->CopySurfaceToNewFormat(pm, nullptr, nullptr, &DDPF_ARGB32, &straight), S_OK);
    GUID format;
    straight->GetPixelFormat(&format, nullptr);
    EXPECT_EQ(format, DDPF_ARGB32);
    ASSERT_EQ(f->CopySurfaceToNewFormat(straight, nullptr, nullptr, &DDPF_PMARGB32, &back), S_OK);
    const auto px = Pixels(back);
    EXPECT_EQ(px[0], 0xFF336699u);
    // Compares each of the four channels. Red, for example, is 0x40 = 64 at alpha 128: straight it
    // is 64 * 255 / 128 = 127.5, stored as a whole number, and multiplying back gives about 64
    // again.
    for (int s : {0, 8, 16, 24}) EXPECT_NEAR(static_cast<int>((px[1] >> s) & 255), static_cast<int>((0x80402010u >> s) & 255), 1);
    EXPECT_EQ(px[2], 0u);
    ASSERT_EQ(f->CopySurfaceToNewFormat(pm, nullptr, nullptr, &DDPF_RGB32, &rgb), S_OK);
    EXPECT_EQ(Pixels(rgb)[2], 0xFF000000u) << "transparent reads as black in a format without alpha";
    const GUID unknown = {9};
    EXPECT_EQ(f->CopySurfaceToNewFormat(pm, nullptr, nullptr, &unknown, &rgb), DXTERR_UNSUPPORTED_FORMAT);
    // A missing source surface has its own error code, distinct from that for an unknown format.
    EXPECT_EQ(f->CopySurfaceToNewFormat(nullptr, nullptr, nullptr, &DDPF_RGB32, &rgb), E_POINTER);
}

// The wrapper must use the pixels of the DirectDraw surface itself. A colour written through the
// wrapper is therefore looked for through an interface queried from the original surface.
TEST(Surface, DirectDrawSurfacesWrapWithoutCopying) {
    CComPtr<IDirectDrawFactory> ddf;
    ASSERT_EQ(DXCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC, IID_IDirectDrawFactory,
                               reinterpret_cast<void**>(&ddf)),
              S_OK);
    CComPtr<IDirectDraw> dd;
    ASSERT_EQ(ddf->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &dd), S_OK);
    DDSURFACEDESC desc;
    // Only the fields named in the flags are given; size alone is enough for an off-screen
    // surface.
    desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 5;
    desc.dwHeight = 4;
    CComPtr<IDirectDrawSurface> plain;
    ASSERT_EQ(dd->CreateSurface(&desc, &plain, nullptr), S_OK);
    CComPtr<IDXSurface> wrapped;
    ASSERT_EQ(SurfaceFactory()->CreateFromDDSurface(plain, nullptr, 0, nullptr, IID_IDXSurface,
                                                    reinterpret_cast<void**>(&wrapped)),
              S_OK);
    FillColor(wrapped, 0xFF112233u);
    CComPtr<IDXSurface> again;
    ASSERT_EQ(plain.QueryInterface(IID_IDXSurface, &again), S_OK);
    EXPECT_EQ(Pixels(again)[0], 0xFF112233u) << "both faces share the pixels";
    // Wrapping does not convert: asking for a format other than the surface's own fails instead of
    // producing a copy.
    EXPECT_EQ(SurfaceFactory()->CreateFromDDSurface(plain, &DDPF_ARGB32, 0, nullptr, IID_IDXSurface,
                                                    reinterpret_cast<void**>(&wrapped)),
              DXTERR_UNSUPPORTED_FORMAT);

    DDSURFACEDESC primary;
    // The primary surface is described by its caps alone, without a width or height.
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    CComPtr<IDirectDrawSurface> screen;
    // The screen takes blits only through a clipper bound to a window, and
    // lends no painter.
    ASSERT_EQ(dd->CreateSurface(&primary, &screen, nullptr), S_OK);
    DDSURFACEDESC described;
    ASSERT_EQ(screen->GetSurfaceDesc(&described), S_OK);
    EXPECT_EQ(described.ddsCaps.dwCaps, DDSCAPS_PRIMARYSURFACE);
    // No clipper has been set on the screen, so even a blit with a valid source is refused.
    EXPECT_EQ(screen->Blt(nullptr, plain, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
    IDXSurfaceDC* painter = nullptr;
    EXPECT_EQ(screen->GetDC(&painter), DDERR_UNSUPPORTED);
    EXPECT_EQ(plain->SetClipper(nullptr), DDERR_UNSUPPORTED) << "an off-screen surface takes no clipper";
    // Neither a size nor the primary caps are given, so there is nothing to create.
    DDSURFACEDESC noSize;
    EXPECT_EQ(dd->CreateSurface(&noSize, &screen, nullptr), DDERR_INVALIDPARAMS);
}

// The painter owns the surface's write lock from GetDC to ReleaseDC. In between, a second painter
// and a read lock are both refused, and the pixels can be read back only after the release. The
// application object has to exist before text is drawn.
TEST(SurfacePainter, FillsAndDrawsTextWhileHoldingTheLock) {
    EnsureGuiApplication();
    CComPtr<IDXSurface> s = NewSurface(64, 32);
    CComPtr<IDirectDrawSurface> dd;
    ASSERT_EQ(s->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&dd)), S_OK);
    IDXSurfaceDC* dc = nullptr;
    ASSERT_EQ(dd->GetDC(&dc), S_OK);
    IDXSurfaceDC* second = nullptr;
    EXPECT_EQ(dd->GetDC(&second), E_UNEXPECTED);
    CComPtr<IDXARGBReadPtr> blocked;
    EXPECT_EQ(s->LockSurface(nullptr, 0, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&blocked), nullptr),
              E_UNEXPECTED)
        << "the painter holds the write lock";

    // An opaque black ground makes the later counts meaningful: new surfaces start transparent,
    // and only drawn text can then be bright.
    dc->FillSolidRect({0, 0, 64, 32}, RGB(0, 0, 0));
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetFont("", 20, 700);
    int height = 0;
    ASSERT_EQ(dc->DrawText("Welcome", {0, 0, 64, 32}, DT_CENTER, &height), S_OK);
    EXPECT_GT(height, 0);
    const BYTE* bits = nullptr;
    LONG pitch = 0;
    SIZE size;
    ASSERT_EQ(dc->GetBits(&bits, &pitch, &size), S_OK);
    EXPECT_EQ(size.cx, 64);
    // 64 pixels of four bytes each, with no padding.
    EXPECT_EQ(pitch, 256);
    ASSERT_EQ(dd->ReleaseDC(dc), S_OK);
    // A second release finds no painter outstanding and says so.
    EXPECT_EQ(dd->ReleaseDC(dc), DDERR_NOTLOCKED);

    int white = 0;
    for (std::uint32_t c : Pixels(s)) {
        // Drawing text must not disturb the alpha of the opaque ground.
        EXPECT_EQ(c >> 24, 255u);
        // For a grey value this compares brightness: 0x818181 counts, 0x808080 does not. Faint
        // edge pixels of the letters are thus left out.
        white += (c & 0xFFFFFF) > 0x808080 ? 1 : 0;
    }
    EXPECT_GT(white, 10) << "text pixels were painted";
}

}  // namespace
