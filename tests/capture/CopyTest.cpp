// The Copy command of the view: the view's picture, video included, as an
// image on the clipboard; nothing at all when no video picture is open.
#include "capture/Bars.h"
#include "frame/MainFrame.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "res/Resource.h"
#include "support/AppFixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

using capture_test::CheckBars;
using capture_test::Rgb;
using testing_support::MediaDir;
using testing_support::PlayerTest;
using testing_support::ProcessEvents;

namespace {

// A copy that writes to the clipboard replaces this text, so finding it again shows that nothing
// was written.
const QString kSentinel = QStringLiteral("left by someone else");

class CopyTest : public PlayerTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the clipboard can be used only once an application
        // object exists.
        PlayerTest::SetUp();
        QGuiApplication::clipboard()->setText(kSentinel);
    }
    QWidget* ViewWidget() { return platform::WidgetFromHandle(Frame()->GetActiveView()->GetSafeHwnd()); }
    static QImage ClipboardImage() { return QGuiApplication::clipboard()->image(); }
};

TEST_F(CopyTest, WithoutAVideoPictureTheClipboardKeepsWhatItHad) {
    const struct {
        const char* name;
        const char* file;
        bool emptyDocument;
    } cases[] = {{"audio only", "clip.wav", false}, {"no medium", "short.mpg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start({(MediaDir() / c.file).string()}));
        // The second case starts with a video and then empties the document, so a picture left
        // from before would show up here.
        if (c.emptyDocument) Command(ID_FILE_NEW);
        Command(ID_EDIT_COPY);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kSentinel);
        // Clipboard data can carry text and an image side by side, so the surviving text alone
        // would not prove that no image was added.
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
        Finish();
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CopyTest, WithVideoTheViewsPictureIsOnTheClipboard) {
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    ProcessEvents(100);
    Command(ID_EDIT_COPY);
    const QImage image = ClipboardImage();
    ASSERT_FALSE(image.isNull());
    const QWidget* view = ViewWidget();
    EXPECT_EQ(image.size(), view->size());
    // What the user sees in the view is the video: its bars, not the
    // welcome screen or the black under the video window.
    EXPECT_EQ(CheckBars(0, 0, image.width(), image.height(),
                        [&](int x, int y) {
                            const QRgb p = image.pixel(x, y);
                            return Rgb{qRed(p), qGreen(p), qBlue(p)};
                        }),
              "");
    EXPECT_NE(QGuiApplication::clipboard()->text(), kSentinel);
}

TEST_F(CopyTest, CtrlCAndCtrlInsertBothCopy) {
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    // The filter must be in place before the first key event, since the events below go straight
    // to the view's widget.
    platform::InstallInputFilter();
    ProcessEvents(100);
    const int keys[] = {Qt::Key_C, Qt::Key_Insert};
    for (int key : keys) {
        SCOPED_TRACE(key);
        // Put back on each pass: otherwise Ctrl+Insert could pass on the image that Ctrl+C left.
        // With only text there, the clipboard's image is null and its size cannot match the
        // view's.
        QGuiApplication::clipboard()->setText(kSentinel);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(ViewWidget(), &press);
        EXPECT_EQ(ClipboardImage().size(), ViewWidget()->size());
    }
}

}  // namespace
