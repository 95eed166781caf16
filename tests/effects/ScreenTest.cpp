// The window pieces the renderer stands on: repainting an invalidated
// rectangle at once, copying a surface with BitBlt, blits onto the screen
// through a clipper, text kept in its box, and the key state.
#include "EffectsFixture.h"
#include "platform/afx/Painter.h"
#include "platform/afx/DC.h"
#include "platform/afx/Keyboard.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/SurfaceDC.h"
#include "platform/afx/WndImpl.h"

#include <QPainter>
#include <QWidget>

using namespace effects_test;

namespace {

// A child window that records its paints and, when given a surface, shows
// it the way the view does.
class PaintProbe : public CWnd {
public:
    // The update rectangle of each paint, in order, in client coordinates. Its size doubles as the
    // number of paints.
    std::vector<RECT> painted;
    CComPtr<IDirectDrawSurface> surface;   // copied with BitBlt
    CComPtr<IDirectDrawSurface> screen;    // blitted onto, at the probe's place
    CComPtr<IDirectDrawSurface> source;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }  // as the view: nothing under the paint is erased
    void OnPaint() override {
        CPaintDC dc(this);
        // The rectangle comes from the paint DC, so it is the part that was due and not the whole
        // client area.
        painted.push_back(dc.m_rcPaint);
        CRect client;
        GetClientRect(&client);
        // Painted first, so whatever is drawn afterwards covers it. Magenta left in a picture
        // marks a place the copy or the blit did not reach.
        if (fill) dc.FillSolidRect(&client, RGB(255, 0, 255));
        if (surface) {
            IDXSurfaceDC* sdc = nullptr;
            ASSERT_EQ(surface->GetDC(&sdc), S_OK);
            CSurfaceDC from(sdc);
            dc.BitBlt(0, 0, client.Width(), client.Height(), &from, 0, 0, SRCCOPY);
            // Pairs with GetDC above, and comes after the copy because the DC has to stay valid
            // while BitBlt reads from it.
            surface->ReleaseDC(sdc);
        }
        if (screen && source) {
            // For the 40 by 30 client this runs from (-10, -10) to (50, 40), ten pixels too far on
            // every side, so the clipper has something to cut off.
            CRect onScreen(-10, -10, client.Width() + 10, client.Height() + 10);  // wider than the window
            // The primary surface is addressed in screen coordinates, so the client rectangle has
            // to be converted before the blit.
            ClientToScreen(&onScreen);
            blitResult = screen->Blt(&onScreen, source, nullptr, DDBLT_WAIT, nullptr);
        }
    }

public:
    // Starts as S_FALSE so that S_OK afterwards proves a blit was really made during a paint.
    HRESULT blitResult = S_FALSE;
    bool fill = true;  // false: the paint leaves what is there
};

// Places a 40 by 30 probe at (10, 12) in the view. The tests set its surfaces and flags, provoke a
// paint and look at the picture or at the recorded rectangles.
class ScreenTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        StartPlayer();
        probe = new PaintProbe;
        CREATESTRUCT cs;
        cs.hwndParent = View()->GetSafeHwnd();
        cs.style = WS_CHILD_STYLE | WS_VISIBLE;
        cs.x = 10;
        cs.y = 12;
        cs.cx = 40;
        cs.cy = 30;
        probe->AttachImpl(platform::CreateWindowFor(probe, cs, false));
        widget()->show();
        // Showing the window brings paints of its own. They are let through here and the record is
        // emptied below, so a test counts just the paints it causes.
        testing_support::ProcessEvents(50);  // the window is shown and exposed
        Grab();
        probe->painted.clear();
    }
    void TearDown() override {
        // The probe is a child of the view's window, so it goes before the base class takes the
        // player down.
        delete probe;
        EffectsTest::TearDown();
    }
    QWidget* widget() const { return platform::WidgetFromHandle(probe->GetSafeHwnd()); }
    // Grabbing the widget makes it paint, so each call runs OnPaint once more. The fixed format
    // lets pixels be compared with qRgb values.
    QImage Shot() const { return widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    CComPtr<IDirectDrawSurface> Surface(std::uint32_t color, int w = 40, int h = 30) const {
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = w;
        desc.dwHeight = h;
        CComPtr<IDirectDrawSurface> s;
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // surface.
        EXPECT_EQ(View()->m_cpDD->CreateSurface(&desc, &s, nullptr), S_OK);
        CComPtr<IDXSurface> dx;
        s.QueryInterface(IID_IDXSurface, &dx);
        CComPtr<IDXARGBReadWritePtr> px;
        dx->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                        reinterpret_cast<void**>(&px), nullptr);
        // Fills the whole surface with the ARGB colour. The pixel pointer is released when the
        // function returns, which ends the lock before the caller uses the surface.
        px->FillRect(nullptr, color, FALSE);
        return s;
    }

    PaintProbe* probe = nullptr;
};

}  // namespace

TEST_F(ScreenTest, UpdateWindowPaintsExactlyWhatWasInvalidated) {
    probe->UpdateWindow();
    EXPECT_TRUE(probe->painted.empty()) << "nothing due, nothing painted";
    const RECT part{5, 6, 17, 20};
    probe->InvalidateRect(&part, FALSE);
    probe->UpdateWindow();
    // No events are processed between the two calls, so the paint must have happened inside
    // UpdateWindow.
    ASSERT_EQ(probe->painted.size(), 1u) << "painted at once";
    EXPECT_EQ(probe->painted[0].left, 5);
    EXPECT_EQ(probe->painted[0].top, 6);
    EXPECT_EQ(probe->painted[0].right, 17);
    EXPECT_EQ(probe->painted[0].bottom, 20);
    // The paint has validated the rectangle, so a second call finds nothing due.
    probe->UpdateWindow();
    EXPECT_EQ(probe->painted.size(), 1u);
}

TEST_F(ScreenTest, BitBltFromASurfaceCopiesItsPixels) {
    probe->surface = Surface(0xFF402010u);
    const QImage shot = Shot();
    // The surface is as large as the client area, so not one pixel of the magenta fill may remain.
    EXPECT_EQ(Share(shot, qRgb(0x40, 0x20, 0x10)), 1.0) << "the whole window, from the surface";
}

TEST_F(ScreenTest, TheScreenSurfaceDrawsOnlyIntoItsClippersWindow) {
    CComPtr<IDirectDrawSurface> screen;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(View()->m_cpDD->CreateSurface(&desc, &screen, nullptr), S_OK);
    CComPtr<IDirectDrawClipper> clipper;
    ASSERT_EQ(View()->m_cpDD->CreateClipper(0, &clipper, nullptr), S_OK);
    // The clipper needs its window, and the surface its clipper, before the first blit: the window
    // decides where drawing may land.
    ASSERT_EQ(clipper->SetHWnd(0, probe->GetSafeHwnd()), S_OK);
    ASSERT_EQ(screen->SetClipper(clipper), S_OK);

    // During the paint: at once, stretched over the rectangle, kept inside the window.
    probe->screen = screen;
    // Smaller than the target, 6 by 5 against 60 by 50, so a full window of green also shows that
    // the source was stretched.
    probe->source = Surface(0xFF00FF00u, 6, 5);
    QImage shot = Shot();
    EXPECT_EQ(probe->blitResult, S_OK);
    EXPECT_EQ(Share(shot, qRgb(0, 255, 0)), 1.0);
    const QImage view = Grab();
    // The probe starts at (10, 12) in the view, and the blit reaches ten pixels further, to (0,
    // 2). The pixel (8, 10) is inside the blit's rectangle but outside the window, so it would be
    // green without clipping.
    EXPECT_NE(view.pixel(8, 10), qRgb(0, 255, 0)) << "nothing beside the window";

    // Outside a paint: shown at the window's next paint.
    probe->screen.Release();
    // With these released the probe's own paint draws no surface, so red can come only from the
    // blit made below, outside a paint.
    probe->surface.Release();
    CComPtr<IDirectDrawSurface> red = Surface(0xFFFF0000u);
    CRect where(0, 0, 40, 30);
    probe->ClientToScreen(&where);
    ASSERT_EQ(screen->Blt(&where, red, nullptr, DDBLT_WAIT, nullptr), S_OK);
    // The probe would otherwise cover the waiting picture with magenta in the very paint that
    // shows it.
    probe->fill = false;
    EXPECT_EQ(Shot().pixel(20, 15), qRgb(255, 0, 0));
    probe->fill = true;
    EXPECT_EQ(Shot().pixel(20, 15), qRgb(255, 0, 255)) << "shown once; the window's paints cover it";

    // No window: nothing to draw into.
    clipper->SetHWnd(0, nullptr);
    // The clipper is still attached but has no window, so the blit is refused instead of drawing
    // unclipped.
    EXPECT_EQ(screen->Blt(&where, red, nullptr, DDBLT_WAIT, nullptr), DDERR_NOCLIPLIST);
}

TEST_F(ScreenTest, TextStaysInsideItsBox) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    platform::Painter painter(&image);
    CDC dc(probe, &painter);
    dc.SetTextColor(RGB(255, 255, 255));
    // The box left when margins of 20, 40, 20 and 20 are taken from a window of size zero: its
    // right and bottom lie before its left and top. Nothing is drawn and the height returned is 0.
    CRect empty(20, 40, -20, -20);
    EXPECT_EQ(dc.DrawText("Welcome to a long text", -1, &empty, DT_CENTER | DT_WORDBREAK), 0);
    // Six pixels are too few for the text, so its lower part would show in the rows from 6 on if
    // it were not cut.
    CRect small(0, 0, 60, 6);
    dc.DrawText("Tall text", -1, &small, DT_LEFT);
    painter.end();
    for (int y = 6; y < 60; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

TEST_F(ScreenTest, KeyStateWithoutADisplayServerIsNotPressedUnlessATestSays) {
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    // The top bit means the key is down now and the low bit that it was pressed since the last
    // call. The check below reads the low bit.
    platform::SetAsyncKeyStateAnswer([](int vk) -> SHORT { return vk == VK_SPACE ? SHORT(0x8001) : 0; });
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE) & 1, 1);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    // The answer is global, so it is taken away again and the key reads as not pressed, as at the
    // start.
    platform::SetAsyncKeyStateAnswer({});
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
}
