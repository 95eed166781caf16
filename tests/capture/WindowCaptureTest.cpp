// A window's pixels saved as PNG: the size of the window, with the video
// picture that a child widget shows.
#include "capture/Bars.h"
#include "frame/MainFrame.h"
#include "imaging/Capture.h"
#include "imaging/PngReadBack.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "support/AppFixture.h"

using capture_test::CheckBars;
using testing_support::MediaDir;
using testing_support::PlayerTest;
using testing_support::ProcessEvents;

namespace {

class WindowCaptureTest : public PlayerTest {
protected:
    // Looked up on each call, because the frame window has to exist first; call it only after
    // Start has succeeded.
    CView* View() { return Frame()->GetActiveView(); }
};

TEST_F(WindowCaptureTest, EachWindowIsSavedAtItsOwnSize) {
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    ProcessEvents(100);
    CWnd* windows[] = {Frame(), View()};
    for (CWnd* window : windows) {
        CRect rect;
        // The rectangle is in screen coordinates and includes the window's borders, so only its
        // width and height can be compared with the image.
        window->GetWindowRect(&rect);
        ASSERT_GT(rect.Width(), 0);
        // Both windows are saved under the same name. The ASSERT on the capture stops a failed
        // second save from being judged by the first window's file.
        const std::string path = (m_dir / "window.png").string();
        ASSERT_TRUE(CaptureWindowToPng(window, path));
        const auto png = imaging_test::ReadPng(path);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_TRUE(png.warnings.empty());
        EXPECT_EQ(png.width, static_cast<std::uint32_t>(rect.Width()));
        EXPECT_EQ(png.height, static_cast<std::uint32_t>(rect.Height()));
        EXPECT_EQ(png.colorType, 2);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowCaptureTest, TheViewsCaptureShowsTheVideoPicture) {
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    ProcessEvents(100);
    // A client rectangle starts at (0, 0), so its coordinates serve directly as pixel positions in
    // the PNG.
    CRect view;
    View()->GetClientRect(&view);
    const std::string path = (m_dir / "view.png").string();
    ASSERT_TRUE(CaptureWindowToPng(View(), path));
    const auto png = imaging_test::ReadPng(path);
    ASSERT_TRUE(png.ok) << png.error;
    // Ends the test on a wrong width, since the bars are looked up by the view's width.
    ASSERT_EQ(png.width, static_cast<std::uint32_t>(view.Width()));
    // The video fills the view (it is placed over the view's client area).
    EXPECT_EQ(CheckBars(0, 0, view.Width(), view.Height(), [&](int x, int y) { return png.Rgb(x, y); }), "");
}

}  // namespace
