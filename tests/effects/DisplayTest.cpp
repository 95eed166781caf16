// The view's faces and what the effects display paints: status texts and
// failures in white on black in the inset box, the video window out of the
// way while the sheet is open, outputs that follow the client size.
#include "EffectsFixture.h"
#include "FakeTransform.h"
#include "effects/FailureRecord.h"
#include "platform/afx/Painter.h"
#include "platform/afx/DC.h"
#include "platform/afx/QtHandles.h"
#include "platform/media/DShow.h"

#include <QPainter>
#include <QWidget>

using namespace effects_test;
using testing_support::MediaDir;

namespace {

// What the display shows for a text, painted the way the view paints it.
QImage StatusPicture(CWnd* view, QSize size, const char* text, int outWidth, int outHeight) {
    // The tests compare this picture with a grab by QImage equality, which is pixel for pixel, so
    // font, colours, box and wrapping must all match what the view paints.
    QImage image(size, QImage::Format_RGB32);
    platform::Painter painter(&image);
    CDC dc(view, &painter);
    CRect all(0, 0, size.width(), size.height());
    dc.FillSolidRect(&all, RGB(0, 0, 0));
    dc.SetTextColor(RGB(255, 255, 255));
    // The box is measured from the output size, not from the image size, which may differ. An
    // output of 300 x 200 gives the box from (20, 40) to (280, 180).
    CRect box(20, 40, outWidth - 20, outHeight - 20);
    dc.DrawText(text, -1, &box, DT_CENTER | DT_WORDBREAK);
    return image;
}

// The view's OnDraw into an image of the given size.
QImage DrawInto(CTavrinView* view, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Magenta marks the pixels OnDraw leaves alone. A new QImage is uninitialized, so without this
    // fill a test could not tell an untouched picture from a painted one.
    image.fill(Qt::magenta);
    platform::Painter painter(&image);
    CDC dc(view, &painter);
    // Only the target is replaced: the view still takes its output size from its own client area,
    // so the image may be smaller than the view.
    view->OnDraw(&dc);
    return image;
}

// Needs a document whose graph has a video window, so the caller asserts HasVideo() first. An
// automation "true" is -1, not 1, which is why the results are compared with 0.
LONG VideoVisible(CTavrinDoc* doc) {
    CComPtr<IVideoWindow> video;
    doc->m_pGraph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video));
    LONG visible = 0;
    video->get_Visible(&visible);
    return visible;
}

}  // namespace

TEST_F(EffectsTest, TheSheetSwitchesBetweenWelcomeScreenAndEffectsDisplay) {
    StartPlayer();
    // The corner tells the two faces apart: the welcome screen's gradient begins here in this
    // blue, while the effects display is black outside its text box.
    EXPECT_EQ(Grab().pixel(0, 0), qRgb(96, 96, 255));
    OpenSheet();
    // This paint must come before the output sizes are read, as it is what sets them.
    const QImage effects = Grab();
    const QSize size = ClientSize();
    EXPECT_EQ(View()->m_nOutWidth, size.width()) << "the outputs take the client size at the first effects paint";
    EXPECT_EQ(View()->m_nOutHeight, size.height());
    EXPECT_EQ(effects, StatusPicture(View(), size, "Welcome", size.width(), size.height()))
        << "no transform yet: \"Welcome\" in white on black, centred in the inset box";
    CloseSheet();
    EXPECT_EQ(Grab().pixel(0, 0), qRgb(96, 96, 255));
}

TEST_F(EffectsTest, TheVideoWindowStepsAsideWhileTheSheetIsOpen) {
    StartPlayer({(MediaDir() / "short.mpg").string()});
    ASSERT_TRUE(Doc()->HasVideo());
    EXPECT_NE(VideoVisible(Doc()), 0);
    OpenSheet();
    // The view follows the sheet only when it paints, so each change of the sheet needs a grab
    // before the video window is asked.
    Grab();
    EXPECT_EQ(VideoVisible(Doc()), 0);
    CloseSheet();
    Grab();
    EXPECT_NE(VideoVisible(Doc()), 0) << "the video is back after the sheet";
}

TEST_F(EffectsTest, StatusTextsTakeThePlaceOfTheOutput) {
    StartPlayer();
    // The default behaviour requires two inputs, so the view can miss input A first and input B
    // next.
    SetFakeBehaviour({});
    const CLSID fake = FakeTransformClass();
    OpenSheet();
    Grab();
    const QSize size = ClientSize();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* text;
    };
    const std::string red = WriteImage("red.png", Qt::red);
    // The cases build on each other and must keep this order: the transform selected in the second
    // is still there in the third, where loading slot 0 leaves only input B missing.
    const Case cases[] = {
        {"while a transform is made", [&] { View()->m_bInitializing = TRUE; }, "Initializing Transform..."},
        {"two inputs required, none loaded", [&] { View()->SelectTransform(&fake); }, "Need surface A for Input."},
        {"input A loaded only", [&] { LoadImage(0, red); }, "Need surface B for Input."},
    };
    for (const Case& c : cases) {
        c.arrange();
        EXPECT_EQ(Grab(), StatusPicture(View(), size, c.text, size.width(), size.height())) << c.what;
        // Only the first case sets the flag; clearing it keeps its text from hiding those of the
        // later cases.
        View()->m_bInitializing = FALSE;
    }
}

TEST_F(EffectsTest, OutputsFollowTheClientSizeButNotAnEmptyOne) {
    StartPlayer();
    OpenSheet();
    Grab();
    QWidget* widget = platform::WidgetFromHandle(View()->GetSafeHwnd());
    widget->resize(301, 207);
    Grab();
    EXPECT_EQ(View()->m_nOutWidth, 301);
    EXPECT_EQ(View()->m_nOutHeight, 207);
    DXBNDS bounds;
    ASSERT_TRUE(View()->m_cpOutImage);
    // The surface is measured as well as the recorded numbers, since the two have to change
    // together.
    View()->m_cpOutImage->GetBounds(&bounds);
    EXPECT_EQ(DXBoundsWidth(bounds), 301);
    EXPECT_EQ(DXBoundsHeight(bounds), 207);
    // Minimized: nothing is recreated and nothing is painted.
    CComPtr<IDXSurface> before = View()->m_cpOutImage;
    // A height of zero is enough to make the client area empty, even with the width unchanged.
    widget->resize(301, 0);
    const QImage untouched = DrawInto(View(), {40, 30});
    // The pointer held in before keeps the old surface alive, so a recreated one could not turn up
    // at the same address and pass unnoticed.
    EXPECT_EQ(View()->m_cpOutImage.p(), before.p());
    EXPECT_EQ(View()->m_nOutWidth, 301);
    EXPECT_EQ(Share(untouched, qRgb(255, 0, 255)), 1.0);
}

TEST_F(EffectsTest, AFailedFirstResizeTurnsTheViewBlackWithoutText) {
    StartPlayer();
    OpenSheet();
    QWidget* widget = platform::WidgetFromHandle(View()->GetSafeHwnd());
    const QSize normal = widget->size();
    // No paint has happened with the sheet open yet, so the outputs have no size to fall back on
    // when this first resize fails.
    widget->resize(40000, 60);  // wider than any surface
    // Painting into a small image avoids a picture 40000 pixels wide. With an output width of 0
    // the text box would run from x = 20 to x = -20, which leaves no room for letters.
    const QImage shown = DrawInto(View(), {200, 60});
    EXPECT_EQ(Share(shown, qRgb(0, 0, 0)), 1.0) << "the text box comes from the output size, still 0";
    EXPECT_STREQ(g_failure.text, "Out3DSurf CreateSurface() failed.") << "the 3-D target is made first";
    EXPECT_EQ(View()->m_nOutWidth, 0) << "the old size stays, so the next paint tries again";
    widget->resize(normal);
    Grab();
    EXPECT_EQ(View()->m_nOutWidth, normal.width());
}

TEST_F(EffectsTest, ASetUpThatFailsOnResizingPaintsTheFailure) {
    StartPlayer();
    FakeBehaviour b;
    b.required = 0;
    // The limit itself still passes: set-up works at a width of 100 and fails from 101 on.
    b.failSetupAbove = 100;  // set up at 100 x 100 before the first paint; the client size fails
    SetFakeBehaviour(b);
    // The scene has to be built before the transform is selected, because it gives the outputs the
    // 100 x 100 size at which the first set-up succeeds.
    ASSERT_EQ(View()->BuildScene(), S_OK);  // as the opening sheet does before its pages choose
    const CLSID fake = FakeTransformClass();
    ASSERT_TRUE(SUCCEEDED(View()->SelectTransform(&fake)));
    EXPECT_EQ(View()->m_nOutWidth, 100);
    OpenSheet();
    const QSize size = ClientSize();
    // This one paint resizes the outputs, runs into the failing set-up and shows its message, so
    // the failure record is read only afterwards.
    const QImage shown = Grab();
    ASSERT_STREQ(g_failure.text, "Transform Setup() failed.");
    EXPECT_STREQ(g_failure.file, "TavrinView");
    const std::string text = FormatFailure(DXTERR_UNSUPPORTED_FORMAT);
    EXPECT_EQ(shown, StatusPicture(View(), size, text.c_str(), size.width(), size.height())) << text;
    EXPECT_FALSE(View()->m_cpTransform) << "a failed set-up drops the transform";
    // The failure text lasts for one paint: with the transform gone, the next one finds nothing
    // selected and returns to the welcome text.
    EXPECT_EQ(Grab(), StatusPicture(View(), size, "Welcome", size.width(), size.height()));
}
