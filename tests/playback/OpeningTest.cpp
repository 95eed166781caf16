// Opening media: captions, window sizing, failures, and the name shown.
#include "frame/MainFrame.h"
#include "platform/afx/View.h"
#include "platform/sys/System.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

using testing_support::ScriptedPlayerTest;

// Backslash, slash and colon all count as separators, and the last one wins: "E:AVSEQ01.DAT" is
// cut after index 1. A separator at index 0 leaves the text whole, and one at the end gives an
// empty name. No player is started for this.
TEST(FileNamePart, TakesTheTextAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Media\\clip.mpg", "clip.mpg"},
        {"clip.mpg", "clip.mpg"},
        {"/home/ann/Videos/clip.mpg", "clip.mpg"},
        {"/clip.mpg", "/clip.mpg"},  // a separator in the first place alone does not count
        {"E:AVSEQ01.DAT", "AVSEQ01.DAT"},
        {"http://example.org/live/stream.mpg", "stream.mpg"},
        {"mms:stream", "stream"},
        {"", ""},
        {"dir/", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(CTavrinDoc::FileNamePart(c.path), c.name) << c.path;
}

TEST_F(ScriptedPlayerTest, StartupSetsTheCaptionFromTheFileName) {
    Touch("clip.mpg");
    ASSERT_TRUE(Start({(m_dir / "clip.mpg").string()}));
    EXPECT_EQ(AfxGetMainWnd()->GetWindowText(), "clip.mpg - Pomrel Player XP");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(ScriptedPlayerTest, LongPathsOpenWhole) {
    // Longer than the old 260-character buffers: nothing may cut it short.
    const std::string folder = std::string(150, 'd') + "/" + std::string(150, 'e');
    // The folder part alone is 150 + 1 + 150 = 301 characters. It is split in two because common
    // file systems limit a single name to 255 bytes.
    std::filesystem::create_directories(m_dir / folder);
    const std::string path = (m_dir / folder / "clip.mpg").string();
    Touch(folder + "/clip.mpg");
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(Doc()->m_szPath, path);
    EXPECT_EQ(Graph()->log.front(), "RenderFile " + path);
    // A name of 404 characters is too long for a real file on such systems, so it goes straight to
    // the caption code.
    const std::string longName = std::string(400, 'n') + ".mpg";
    Doc()->ApplyTitleAndSize(longName.c_str());
    EXPECT_EQ(AfxGetMainWnd()->GetWindowText(), longName + " - Pomrel Player XP");
}

TEST_F(ScriptedPlayerTest, NativeSizeFitsTheWindowToTheVideoAndCentresIt) {
    const platform::ScopedSeams screen({.screenSize = SIZE{1280, 800}});
    StartOn();
    CWnd* main = AfxGetMainWnd();
    CRect window;
    CRect client;
    main->GetWindowRect(&window);
    main->GetClientRect(&client);
    const int extraW = window.Width() - client.Width();
    const int extraH = window.Height() - client.Height();
    Doc()->m_bNativeSize = TRUE;
    ASSERT_TRUE(Doc()->ApplyTitleAndSize("clip.mpg"));
    main->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 352 + extraW);
    EXPECT_EQ(window.Height(), 240 + extraH);
    EXPECT_EQ(window.left, (1280 - (352 + extraW)) / 2);
    EXPECT_EQ(window.top, (800 - (240 + extraH)) / 2);
    // A graph that cannot tell its size keeps the last medium's.
    Graph()->videoReadsFail = true;
    Graph()->videoWidth = 640;
    Doc()->ApplyTitleAndSize("clip.mpg");
    EXPECT_EQ(Doc()->m_nVideoWidth, 352);
}

TEST_F(ScriptedPlayerTest, VideoIsPlacedInsideTheViewOrOverTheWholeWindow) {
    StartOn();
    CTavrinDoc* doc = Doc();
    doc->ApplyTitleAndSize("clip.mpg");
    CRect view;
    Frame()->GetActiveView()->GetClientRect(&view);
    // With its frame the window keeps a margin of two pixels round the video; without the frame
    // the video starts at 0, 0.
    EXPECT_EQ(Graph()->windowRect.left, 2);
    EXPECT_EQ(Graph()->windowRect.top, 2);
    EXPECT_EQ(Graph()->style, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(Graph()->owner, AfxGetMainWnd()->GetSafeHwnd());
    // The message drain is the window that gets the mouse and keyboard messages of the video
    // window, so input over the picture reaches the main window.
    EXPECT_EQ(Graph()->drain, AfxGetMainWnd()->GetSafeHwnd());

    Command(ID_TOGGLE_WINDOWLESS);
    EXPECT_TRUE(doc->m_bWindowless);
    EXPECT_EQ(AfxGetMainWnd()->GetStyle() & WS_CAPTION, 0u);
    EXPECT_EQ(Graph()->windowRect.left, 0);
    EXPECT_EQ(Graph()->windowRect.top, 0);
    Command(ID_TOGGLE_WINDOWLESS);
    // WS_CAPTION is made of two style bits, so the masked value is compared with the whole
    // constant and not just with zero.
    EXPECT_EQ(AfxGetMainWnd()->GetStyle() & WS_CAPTION, WS_CAPTION);
}

TEST_F(ScriptedPlayerTest, ARenderFailureLeavesNoMediaAndShowsTheMessage) {
    StartOn();
    // Set after StartOn(), so the start-up medium opens normally and the failure meets the graph
    // made for bad.txt.
    m_configure = [](platform::ScriptedGraph& g) { g.renderResults["bad.txt"] = VFW_E_UNSUPPORTED_STREAM; };
    EXPECT_EQ(m_app->OpenDocumentFile("bad.txt"), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks how the message
    // begins and leaves the rest free.
    EXPECT_EQ(m_messages[0].rfind("Harnock Pomrel Player can't play this file.\n\n(1) Player may not", 0), 0u);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
    EXPECT_NE(Doc()->m_pGraph, nullptr);  // the new, empty graph stays
    Command(ID_PLAY);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
    // The emptied document no longer claims its old file: asking for it opens it.
    m_configure = {};
    EXPECT_NE(m_app->OpenDocumentFile("clip.mpg"), nullptr);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
}

TEST_F(ScriptedPlayerTest, AGraphThatCannotBeMadeIsReported) {
    StartOn();
    // The factory is replaced after the player has started and put back before the checks, so only
    // this one opening fails.
    platform::GraphFactory previous = platform::SetFilterGraphFactory([](REFIID, void** ppv) {
        *ppv = nullptr;
        return REGDB_E_CLASSNOTREG;
    });
    EXPECT_FALSE(Doc()->OnOpenDocument("clip.mpg"));
    platform::SetFilterGraphFactory(previous);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Pomrel Player XP is not installed.", "Can't init Quartz"}));
    // Unlike after a render failure, no graph is left at all, and the event handle is back at
    // kNoHandle.
    EXPECT_EQ(Doc()->m_pGraph, nullptr);
    EXPECT_EQ(Doc()->m_hGraphEvent, kNoHandle);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
}

TEST_F(ScriptedPlayerTest, OpeningAppliesBalanceVolumeAndRate) {
    StartOn();
    CTavrinDoc* doc = Doc();
    // These fields are set on the document alone. The graph made by the next opening starts
    // without them, so opening has to pass them on.
    doc->m_nBalance = -2500;
    doc->m_nVolume = -3000;
    doc->m_dRate = 2.0;
    ASSERT_TRUE(doc->OnOpenDocument("clip.mpg"));
    EXPECT_EQ(Graph()->balance, -2500);
    EXPECT_EQ(Graph()->volume, -3000);
    EXPECT_DOUBLE_EQ(Graph()->rate, 2.0);
    doc->m_bMute = TRUE;
    ASSERT_TRUE(doc->OnOpenDocument("clip.mpg"));
    // -10000 is the lowest DirectShow volume, which is silence; muting sends it in place of the
    // document's own level.
    EXPECT_EQ(Graph()->volume, -10000);
    EXPECT_FALSE(doc->OnOpenDocument(""));  // nothing changes for an empty path
    EXPECT_EQ(doc->m_nState, PlaybackState::Stopped);
}
