// The recent-file list in the application profile, and dropped files.
#include "frame/MainFrame.h"
#include "platform/afx/QtHandles.h"
#include "support/ScriptedPlayer.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

using testing_support::ScriptedPlayerTest;

// Seven media are opened in the first run, first.mpg and file1 to file6, so the limit of five
// pushes out the two oldest.
TEST_F(ScriptedPlayerTest, TheRecentFileListKeepsTheLastFiveAcrossRuns) {
    StartOn("first.mpg");
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "file" + std::to_string(i) + ".mpg";
        Touch(name);
        ASSERT_NE(m_app->OpenDocumentFile(name.c_str()), nullptr);
    }
    // Opened inside a title, a medium does not enter the list.
    Doc()->OnOpenDocument("inside-title.mpg");
    std::vector<std::string> expected;
    // The list runs from newest to oldest with full paths: file6 down to file2.
    for (int i = 6; i >= 2; --i) expected.push_back((m_dir / ("file" + std::to_string(i) + ".mpg")).string());
    EXPECT_EQ(m_app->GetRecentFiles(), expected);
    // Ends the first run, so the list checked below must have come through the stored profile.
    Finish();

    StartOn("again.mpg");
    // The new medium goes to the front and the oldest entry, file2, drops out, leaving again,
    // file6, file5, file4 and file3.
    expected.insert(expected.begin(), (m_dir / "again.mpg").string());
    expected.pop_back();
    EXPECT_EQ(m_app->GetRecentFiles(), expected);
}

TEST_F(ScriptedPlayerTest, ADroppedFileOpensWithoutStarting) {
    StartOn();
    Touch("dropped.mpg");
    QWidget* frame = platform::WidgetFromHandle(AfxGetMainWnd()->GetSafeHwnd());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((m_dir / "dropped.mpg").string()))});
    // A drop comes after the window has taken the drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so acceptance can be checked at once.
    QCoreApplication::sendEvent(frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    EXPECT_EQ(Doc()->m_szPath, (m_dir / "dropped.mpg").string());
    // The dropped file replaces the current medium but waits in the stopped state.
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
}
