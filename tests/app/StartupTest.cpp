// Start-up on real media: which file opens, how it plays, and how the
// program ends when nothing can be opened.
#include "effects/TavrinView.h"
#include "frame/MainFrame.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WinApp.h"
#include "res/Resource.h"
#include "support/AppFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <fstream>
#include <QWidget>

using testing_support::MediaDir;
using testing_support::PlayerTest;

namespace {

class StartupTest : public PlayerTest {
protected:
    void PutSampleHere() {
        std::filesystem::copy_file(MediaDir() / "short.mpg", m_dir / "Olmo.mpg");
    }
};

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
}

QWidget* ViewWidget() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return platform::WidgetFromHandle(frame->GetActiveView()->GetSafeHwnd());
}

}  // namespace

TEST_F(StartupTest, WithoutArgumentsTheSamplePlaysInNormalMode) {
    PutSampleHere();
    ASSERT_TRUE(Start());
    EXPECT_EQ(AfxGetMainWnd()->GetWindowText(), "Olmo.mpg - Pomrel Player XP");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_EQ(Doc()->m_nLoop, LoopMode::None);
    EXPECT_FALSE(Doc()->m_bWindowless);
    EXPECT_TRUE(Doc()->m_bProgressBar);
    EXPECT_FALSE(m_app->m_bStarting);
    EXPECT_TRUE(Doc()->HasVideo());
    EXPECT_EQ(m_app->m_strPlaylistPath, (m_dir / "_playlist.plt").string());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(StartupTest, AMissingFileArgumentFallsBackToTheSample) {
    PutSampleHere();
    ASSERT_TRUE(Start({"no-such-file.mpg"}));
    EXPECT_EQ(Doc()->m_szPath, "Olmo.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(StartupTest, AFileThatIsNotMediaGivesTheMessageAndNoMedia) {
    PutSampleHere();
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->OpenDocumentFile((MediaDir() / "notmedia.txt").c_str()), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("can't play this file"), std::string::npos);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
}

TEST_F(StartupTest, WhenNothingOpensTheUserIsToldAndTheProgramEnds) {
    // No sample in the current folder and a file that is not media.
    ASSERT_FALSE(Start({(MediaDir() / "notmedia.txt").string()}));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    // Nothing was loaded, so nothing is written over the user's playlists.
    std::ofstream(m_dir / "_playlist.plt", std::ios::binary) << std::string("\x01\x00\x00\x00", 4);
    m_app->ExitInstance();
    EXPECT_EQ(std::filesystem::file_size(m_dir / "_playlist.plt"), 4u);
}

TEST_F(StartupTest, TheEndOfTheMediumArrivesThroughTheRunLoop) {
    PutSampleHere();
    ASSERT_TRUE(Start());
    // Without loop the medium pauses at its start once it has played.
    const auto result = RunLoop(15000, [this] {
        double position = 1;
        return Doc() && Doc()->m_nState == PlaybackState::Paused && Doc()->GetCurrentPosition(position) &&
               position < 0.1;
    });
    EXPECT_TRUE(result.conditionMet);
}

TEST_F(StartupTest, KeysReachCommandsOnlyWithTheKeyboardOption) {
    PutSampleHere();
    ASSERT_TRUE(Start());
    platform::InstallInputFilter();
    CTavrinDoc* doc = Doc();
    PressKey(ViewWidget(), Qt::Key_F3);
    EXPECT_EQ(doc->m_nState, PlaybackState::Paused);
    PressKey(ViewWidget(), Qt::Key_F2);
    EXPECT_EQ(doc->m_nState, PlaybackState::Running);
    const long volume = doc->m_nVolume;
    PressKey(ViewWidget(), Qt::Key_F5);
    EXPECT_EQ(doc->m_nVolume, volume - 50);
    // Keys bound to commands nobody handles do nothing.
    PressKey(ViewWidget(), Qt::Key_V, Qt::ControlModifier);
    PressKey(ViewWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(doc->m_nState, PlaybackState::Running);

    m_app->m_options.m_bKeyboard = FALSE;
    PressKey(ViewWidget(), Qt::Key_F3);
    PressKey(ViewWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(doc->m_nState, PlaybackState::Running);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(StartupTest, CommandsGoToTheViewDocumentFrameThenApplication) {
    PutSampleHere();
    ASSERT_TRUE(Start());
    // Both the document and the frame name Play; the document's runs.
    Doc()->OnPause();
    Command(ID_PLAY);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    // New document (application, through the framework) empties the document.
    Command(ID_FILE_NEW);
    EXPECT_EQ(Doc()->m_pGraph, nullptr);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
}
