/*
 * Makes transforms and surfaces through the engine's factories and moves whole pictures of 32-bit
 * premultiplied pixels into and out of surfaces. A test usually fills input surfaces, runs a
 * transform between Setup and Execute, and reads the output back as one row-by-row vector. Helpers
 * that return a value record a failure and still return, while the void fill helpers stop only
 * themselves, so the calling test goes on either way.
 */
#include "DxTestSupport.h"
#include "support/TransformCatalog.h"

#include <QGuiApplication>

#include <cstdio>

namespace dxtest {

// E_INVALIDARG, for example, gives "0x80070057 " followed by the engine's text for it.
std::string Hr(HRESULT hr) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%08X ", static_cast<unsigned>(hr));
    return text + std::string(DXResultText(hr));
}

CComPtr<IDXTransformFactory> TransformFactory() {
    CComPtr<IDXTransformFactory> factory;
    const HRESULT hr = DXCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IDXTransformFactory,
                                        reinterpret_cast<void**>(&factory));
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    return factory;
}

// The factory is given no inputs or outputs here, so the caller has to bind its surfaces with
// Setup before Execute.
CComPtr<IDXTransform> MakeNamedTransform(const std::string& name) {
    const CLSID id = TransformNamed(CATID_DXImageTransform, name);
    if (id == GUID_NULL) {
        ADD_FAILURE() << "no transform named " << name;
        return {};
    }
    CComPtr<IDXTransform> t;
    const HRESULT hr = TransformFactory()->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, id,
                                                           IID_IDXTransform, reinterpret_cast<void**>(&t));
    EXPECT_EQ(hr, S_OK) << name << ": " << Hr(hr);
    return t;
}

CComPtr<IDXSurfaceFactory> SurfaceFactory() {
    CComPtr<IDXSurfaceFactory> surfaces;
    CComPtr<IDXTransformFactory> factory = TransformFactory();
    if (factory) {
        EXPECT_EQ(factory.QueryInterface(IID_IDXSurfaceFactory, &surfaces), S_OK);
    }
    return surfaces;
}

CComPtr<IDXSurface> NewSurface(LONG width, LONG height, const GUID& format) {
    CComPtr<IDXSurface> s;
    const DXBNDS bounds = DXDiscreteBounds(width, height);
    const HRESULT hr = SurfaceFactory()->CreateSurface(nullptr, nullptr, &format, &bounds, 0, nullptr, IID_IDXSurface,
                                                       reinterpret_cast<void**>(&s));
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    return s;
}

std::vector<std::uint32_t> Pixels(IDXSurface* surface) {
    DXBNDS b;
    surface->GetBounds(&b);
    const LONG w = DXBoundsWidth(b), h = DXBoundsHeight(b);
    // Sized before the lock, so that a failed lock still returns w * h zero pixels and callers can
    // index the result.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    CComPtr<IDXARGBReadPtr> ptr;
    const HRESULT hr = surface->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr,
                                            reinterpret_cast<void**>(&ptr), nullptr);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    if (FAILED(hr)) return out;
    for (LONG y = 0; y < h; ++y) {
        ptr->MoveToXY(0, y);
        ptr->UnpackPremult(out.data() + static_cast<std::size_t>(y) * w, w, FALSE);
    }
    return out;
}

void Fill(IDXSurface* surface, const std::vector<std::uint32_t>& pixels) {
    DXBNDS b;
    surface->GetBounds(&b);
    const LONG w = DXBoundsWidth(b), h = DXBoundsHeight(b);
    // The copy below reads w pixels for each of h rows, so a shorter vector would be read past its
    // end.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h);
    CComPtr<IDXARGBReadWritePtr> ptr;
    ASSERT_EQ(surface->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                                   reinterpret_cast<void**>(&ptr), nullptr),
              S_OK);
    for (LONG y = 0; y < h; ++y) {
        ptr->MoveToXY(0, y);
        ptr->PackPremultAndMove(pixels.data() + static_cast<std::size_t>(y) * w, w);
    }
}

void FillColor(IDXSurface* surface, std::uint32_t color) {
    CComPtr<IDXARGBReadWritePtr> ptr;
    ASSERT_EQ(surface->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                                   reinterpret_cast<void**>(&ptr), nullptr),
              S_OK);
    ptr->FillRect(nullptr, color, FALSE);
}

// Red rises across and green rises down; bit 0 of the seed reverses red and bit 1 reverses green.
// At width 32, pixel (1, 0) is 0xFF0800E7 for seed 0 and 0xFFF7FFCE for seed 3. The max calls
// avoid dividing by zero for a single row or column.
std::vector<std::uint32_t> Pattern(LONG width, LONG height, int seed) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(width) * height);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>((x * 255) / std::max<LONG>(1, width - 1));
            const std::uint32_t g = static_cast<std::uint32_t>((y * 255) / std::max<LONG>(1, height - 1));
            const std::uint32_t b = static_cast<std::uint32_t>(((x * 7 + y * 13) * (seed + 3) * 11) & 255);
            p[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | ((seed & 1 ? 255 - r : r) << 16) | ((seed & 2 ? 255 - g : g) << 8) | b;
        }
    return p;
}

// The band covers rows height / 3 up to but not including 2 * height / 3, so rows 8 to 15 of 24.
// At width 32 its alpha rises from 40 to 185.
std::vector<std::uint32_t> TranslucentPattern(LONG width, LONG height, int seed) {
    std::vector<std::uint32_t> p = Pattern(width, height, seed);
    for (LONG y = height / 3; y < 2 * height / 3; ++y)
        for (LONG x = 0; x < width; ++x) {
            std::uint32_t& c = p[static_cast<std::size_t>(y) * width + x];
            const std::uint32_t a = static_cast<std::uint32_t>(40 + (x * 150) / width);
            // Scaling by alpha keeps each channel at or below it: 200 at alpha 40 becomes 31. It
            // reads c by reference, so all channels are taken before c is overwritten.
            auto ch = [&](int s) { return (((c >> s) & 255) * a / 255) << s; };
            c = (a << 24) | ch(16) | ch(8) | ch(0);
        }
    return p;
}

void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    // QGuiApplication keeps referring to argc and argv for its whole life, so they have to be
    // static.
    static int argc = 1;
    static char name[] = "dx_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

}  // namespace dxtest
