// A frame copied with Ctrl+C pasted into another program: run on an X
// display (Xvfb), the copy is read back by xclip as image/png.
#include "capture/Bars.h"
#include "frame/MainFrame.h"
#include "imaging/PngReadBack.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "support/AppFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>

#include <fstream>

using capture_test::CheckBars;
using testing_support::MediaDir;
using testing_support::PlayerTest;
using testing_support::ProcessEvents;

namespace {

class PasteTest : public PlayerTest {};

TEST_F(PasteTest, AFrameCopiedWithCtrlCPastesIntoAnotherProgramAsPng) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X display";
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    platform::InstallInputFilter();
    ProcessEvents(300);
    QWidget* view = platform::WidgetFromHandle(Frame()->GetActiveView()->GetSafeHwnd());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &press);

    // The clipboard's owner answers xclip from its event loop, so the loop
    // runs while xclip waits (bounded).
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(xclip.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (xclip.state() != QProcess::NotRunning && t.elapsed() < 10000) ProcessEvents(20);
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(2000);
        FAIL() << "xclip did not finish";
    }
    ASSERT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
    const QByteArray bytes = xclip.readAllStandardOutput();
    const std::string path = (m_dir / "pasted.png").string();
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());

    const auto png = imaging_test::ReadPng(path);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_TRUE(png.warnings.empty());
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(view->width()));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(view->height()));
    // Whatever colour type the clipboard chose, read through RGBA.
    const auto rgba = imaging_test::ReadPngAsRgba(path);
    ASSERT_EQ(rgba.size(), png.height);
    EXPECT_EQ(CheckBars(0, 0, view->width(), view->height(), [&](int x, int y) {
                  const png_byte* p = &rgba.at(y).at(4 * x);
                  return capture_test::Rgb{p[0], p[1], p[2]};
              }),
              "");
}

}  // namespace

int main(int argc, char** argv) {
    // Made here, before the shared fixture would make one on the offscreen platform.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
