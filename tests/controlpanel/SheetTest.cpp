/*
 * Drives the player's control sheet from inside its modal loop and checks what reaches the
 * document, the scripted graph and the disk. Each test starts the player with StartOn, opens the
 * sheet through OpenSheet and works on it in a lambda whose return value names the button that
 * ends the loop. Checks inside the lambda see the sheet while it is open; checks after OpenSheet
 * see what closing kept or dropped. Whatever shapes a graph or the opening, such as m_configure,
 * the display answers or files on disk, has to be set before the call that reads it.
 */
#include "SheetFixture.h"

#include "app/EffectMedia.h"
#include "frame/MainFrame.h"
#include "platform/afx/DC.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabBar>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace controlpanel_tests {
namespace {

namespace fs = std::filesystem;

// The rectangle is relative to the parent widget and leaves out a window frame. The window must
// already have been made, since nothing here checks for null.
QRect Geometry(CWnd& wnd) { return wnd.Impl()->widget()->geometry(); }

// One screen resolution with the pixel results expected on it. The sheet's size includes its
// window frame; the button rectangles are x, y, width and height inside the sheet.
struct LayoutCase {
    int dpi;
    QSize sheet;
    QRect close;
    QRect cancel;
};

class SheetLayoutTest : public SheetTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // The display answers are not part of the fixture, so without this the dpi of one case would
    // carry over into the tests that run next.
    void TearDown() override {
        platform::SetDisplayAnswers(0, 0);
        SheetTest::TearDown();
    }
};

TEST_P(SheetLayoutTest, SizeButtonsAndTabsFollowTheScreenAnswer) {
    const LayoutCase& c = GetParam();
    // Set before the start, so that the player and the sheet it opens both see this screen.
    platform::SetDisplayAnswers(c.dpi, 0);
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        EXPECT_EQ(sheet.Impl()->widget()->frameGeometry().size(), c.sheet);
        CWnd* close = sheet.GetDlgItem(IDOK);
        CWnd* cancel = sheet.GetDlgItem(IDCANCEL);
        EXPECT_EQ(Geometry(*close), c.close);
        EXPECT_EQ(close->GetWindowText(), "close");
        EXPECT_EQ(Geometry(*cancel), c.cancel);
        EXPECT_EQ(cancel->GetWindowText(), "cancel");
        auto* tabs = qobject_cast<QTabBar*>(sheet.GetTabControl()->Impl()->widget());
        EXPECT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "playlist");
        EXPECT_EQ(tabs->tabText(1), "media");
        EXPECT_EQ(tabs->tabText(2), "transform");
        // The tabs stay whole after the tab control is narrowed.
        EXPECT_GE(tabs->width(), tabs->tabRect(2).right());
        // The 100x128-unit page fits in the sheet, above the buttons.
        const QRect page = Geometry(sheet.m_pageMedia);
        // The sheet's rectangle is rebuilt at 0, 0 because the page is measured within the sheet,
        // while the sheet's own geometry would carry its place on the screen.
        EXPECT_TRUE(QRect(QPoint(0, 0), sheet.Impl()->widget()->size()).contains(page)) << page.width() << "x" << page.height();
        // QRect::bottom() is the last row inside the page, so at 96 dpi the page may reach down to
        // row 252 and touch the button that starts at 253.
        EXPECT_LT(page.bottom(), c.close.top());
        return IDCANCEL;
    });
}

// The second row is not the first one scaled: 41 pixels times 120/96 would give a button 51 wide,
// but 46 is expected. Cancel stands left of close; at 96 dpi it ends at 72 + 41 = 113, 7 pixels
// before 120.
INSTANTIATE_TEST_SUITE_P(Screens, SheetLayoutTest,
                         ::testing::Values(LayoutCase{96, {174, 307}, {120, 253, 41, 18}, {72, 253, 41, 18}},
                                           LayoutCase{120, {226, 352}, {164, 302, 46, 20}, {110, 302, 46, 20}}));

TEST_F(SheetTest, OpensOnTheRememberedPageWithTheMediumPaused) {
    StartOn();
    // Playing first gives the Paused check its meaning: the opening itself has to stop the medium.
    Doc()->OnPlay();
    for (UINT command : {ID_CONTROL, ID_INFORMATION}) {
        OpenSheet(
            [&](CTavrinSheet& sheet) {
                EXPECT_EQ(sheet.GetActiveIndex(), 1);
                EXPECT_EQ(sheet.GetWindowText(), "Pomrel Player XP");
                EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);
                // Only the shown page has been made.
                EXPECT_EQ(sheet.m_pagePlaylist.GetSafeHwnd(), nullptr);
                return IDCANCEL;
            },
            command);
    }
    // OpenSheet tells an open sheet by m_pSheet, so a pointer left behind would make a later
    // dialog pass for the sheet.
    EXPECT_EQ(Doc()->m_pSheet, nullptr);
    EXPECT_EQ(Doc()->m_pMediaPage, nullptr);
}

TEST_F(SheetTest, CloseAppliesEverySettingOfTheMediaPage) {
    StartOn();
    // Calls logged during the start are left out, so a match further down can only come from the
    // sheet.
    const size_t mark = Graph()->log.size();
    OpenSheet([&](CTavrinSheet& sheet) {
        CTavrinPageMedia& page = sheet.m_pageMedia;
        Choose(page, IDC_LOOP, 2);
        Type(page, IDC_RATE, "1.5");
        Click(page, IDC_NATIVE_SIZE);
        Click(page, IDC_TOPMOST);
        Click(page, IDC_MUTE);
        Click(page, IDC_WINDOWLESS);
        Slide(page, IDC_BALANCE, -2500);
        // Leaving the media page before closing shows that its settings are applied although it is
        // not the page in front, and changes the remembered page from 1 to 0.
        sheet.SetActivePage(0);
        Click(sheet, IDOK);
        return IDOK;
    });
    CTavrinDoc* doc = Doc();
    EXPECT_EQ(doc->m_nLoop, LoopMode::Group);
    EXPECT_DOUBLE_EQ(doc->m_dRate, 1.5);
    EXPECT_TRUE(doc->m_bNativeSize);
    EXPECT_TRUE(doc->m_bTopmost);
    EXPECT_TRUE(doc->m_bMute);
    EXPECT_TRUE(doc->m_bWindowless);
    EXPECT_EQ(doc->m_nBalance, -2500);
    EXPECT_EQ(doc->m_nActivePage, 0);
    const auto log = LogSince(mark);
    EXPECT_NE(std::find(log.begin(), log.end(), "put_Rate 1.5"), log.end());
    // Mute reaches the graph as the volume -10000, which is silence; the slider was not touched
    // here.
    EXPECT_NE(std::find(log.begin(), log.end(), "put_Volume -10000"), log.end());
    EXPECT_EQ(Graph()->balance, -2500);
    EXPECT_EQ(Graph()->volume, -10000);
}

TEST_F(SheetTest, SlidersActAtOnceAndCancelKeepsTheRest) {
    StartOn();
    // A known rate, so that the 2 typed below would show if cancel let it through.
    Doc()->m_dRate = 1.0;
    OpenSheet([&](CTavrinSheet& sheet) {
        Slide(sheet.m_pageMedia, IDC_VOLUME, -3000);
        // Heard while the sheet is still open.
        EXPECT_EQ(Graph()->volume, -3000);
        Slide(sheet.m_pageMedia, IDC_VOLUME, 0);
        EXPECT_EQ(Graph()->volume, 0);
        Type(sheet.m_pageMedia, IDC_RATE, "2");
        Click(sheet.m_pageMedia, IDC_WINDOWLESS);
        return IDCANCEL;
    });
    EXPECT_EQ(Graph()->volume, 0);
    EXPECT_EQ(Doc()->m_nVolume, 0);  // the slider gave it to the document
    EXPECT_DOUBLE_EQ(Doc()->m_dRate, 1.0);
    // The click reached the document at once; the window style waits.
    EXPECT_TRUE(Doc()->m_bWindowless);
}

// The classic track bar's keys: Up, Left and PageUp lower the position, as
// its line-up and page-up codes do; the page step is a fifth of the range.
TEST_F(SheetTest, KeysOnTheAudioSlidersMoveThemAsTheClassicTrackBar) {
    StartOn();
    struct Case {
        Qt::Key key;
        int volume;   // from -5000
        int balance;  // from 0
    };
    // The page step worked out: volume runs from -10000 to 0, a fifth is 2000, so PageUp takes
    // -5000 to -7000. Balance runs from -10000 to 10000, a fifth is 4000, so PageUp takes 0 to
    // -4000. Home and End go to the ends of each range.
    const Case cases[] = {
        {Qt::Key_Up, -5001, -1},          {Qt::Key_Left, -5001, -1},        {Qt::Key_Down, -4999, 1},
        {Qt::Key_Right, -4999, 1},        {Qt::Key_PageUp, -7000, -4000},   {Qt::Key_PageDown, -3000, 4000},
        {Qt::Key_Home, -10000, -10000},   {Qt::Key_End, 0, 10000},
    };
    for (const Case& c : cases) {
        // The keys of the round before have moved both values, so each round puts the starting
        // point back before its sheet opens.
        Doc()->m_nVolume = -5000;
        Doc()->m_nBalance = 0;
        OpenSheet([&](CTavrinSheet& sheet) {
            for (int id : {IDC_VOLUME, IDC_BALANCE}) {
                auto* slider = Widget<QSlider>(sheet.m_pageMedia, id);
                // EXPECT with a continue is used because ASSERT returns without a value, which
                // does not compile in a lambda that returns the button.
                EXPECT_NE(slider, nullptr);
                if (!slider) continue;
                QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
                // sendEvent delivers before it returns and needs no keyboard focus, so the graph
                // can be checked right after the loop.
                QCoreApplication::sendEvent(slider, &press);
            }
            // Heard at once, as a move by the hand is.
            EXPECT_EQ(Graph()->volume, c.volume) << c.key;
            EXPECT_EQ(Graph()->balance, c.balance) << c.key;
            return IDCANCEL;
        });
    }
}

TEST_F(SheetTest, APromptLeftInTheStatusBarGoesWithTheSheet) {
    StartOn();
    // Both ways out are tried, since the prompt has to go whether the settings are applied or
    // dropped.
    for (int button : {IDOK, IDCANCEL}) {
        OpenSheet([&](CTavrinSheet&) {
            Frame()->m_wndStatus.SetPaneText(0, "Press space to stop");
            return button;
        });
        EXPECT_EQ(Frame()->m_wndStatus.GetPaneText(0), "Pomrel Player XP") << button;
    }
}

TEST_F(SheetTest, MutedDocumentStaysSilentWhileTheVolumeSlides) {
    StartOn();
    Doc()->m_bMute = TRUE;
    OpenSheet([&](CTavrinSheet& sheet) {
        // 0 is full volume, so the -10000 seen next can only come from the mute.
        Slide(sheet.m_pageMedia, IDC_VOLUME, 0);
        EXPECT_EQ(Graph()->volume, -10000);
        return IDCANCEL;
    });
}

TEST_F(SheetTest, RateOutOfRangeKeepsTheSheetOpenWithTheFrameworkMessage) {
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        // One value below the range, one above it and one that is no number; the first two share a
        // message, the third has its own.
        for (const char* bad : {"0.02", "200.5", "fast"}) {
            Type(sheet.m_pageMedia, IDC_RATE, bad);
            Click(sheet, IDOK);
        }
        // Exactly the lower limit, which is accepted: the range includes its ends here, and this
        // click adds no fourth message.
        Type(sheet.m_pageMedia, IDC_RATE, "0.0333333333");
        Click(sheet, IDOK);
        return IDOK;
    });
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Please enter a number between 0.0333333333 and 200.",
                                                    "Please enter a number between 0.0333333333 and 200.",
                                                    "Please enter a number."}));
    // The sheet stayed open: the last, valid rate went through.
    EXPECT_DOUBLE_EQ(Doc()->m_dRate, 0.0333333333);
}

TEST_F(SheetTest, InformationComboHoldsTheTenLines) {
    // Runs when the graph is made, so it has to be in place before StartOn.
    m_configure = [](platform::ScriptedGraph& g) {
        g.duration = 5.5;
        g.position = 1.25;
    };
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        CComboBox& info = sheet.m_pageMedia.m_infoCombo;
        EXPECT_EQ(info.GetCount(), 10);
        // The lines are compared letter for letter, spaces included. Times carry five decimals, so
        // the position 1.25 reads 1.25000.
        EXPECT_EQ(info.GetLBText(0), "width  352");
        EXPECT_EQ(info.GetLBText(1), "height 240");
        EXPECT_EQ(info.GetLBText(2), "avage time   0.03337");
        EXPECT_EQ(info.GetLBText(3), "current time 1.25000");
        EXPECT_EQ(info.GetLBText(4), "length 5.50000");
        EXPECT_EQ(info.GetLBText(7), "bitrate      1150000");
        EXPECT_EQ(info.GetLBText(8), "bit errrate  0");
        EXPECT_EQ(info.GetLBText(9), "");
        EXPECT_EQ(info.GetWindowText(), "info");
        EXPECT_GE(info.GetDroppedWidth(), 128);
        return IDCANCEL;
    });
}

// The sound track playing is named after the ten lines, only for a medium
// that has more than one; the ten stay as they are.
TEST_F(SheetTest, InformationNamesTheSoundTrackPlayingWhenThereAreSeveral) {
    using Stream = platform::ScriptedGraph::Stream;
    // Only audio streams count, so one audio and one text stream add no line. With several, the
    // stream whose last field is true is named, as name and then language in brackets; without a
    // name it gets its number counted from 1, hence "Track 1".
    const struct {
        std::vector<Stream> streams;
        const char* line;  // null: no line after the ten
    } cases[] = {
        {{}, nullptr},
        {{Stream{kStreamGroupAudio, "English", "Main", true}, Stream{kStreamGroupText, "English", "", true}}, nullptr},
        {{Stream{kStreamGroupAudio, "English", "Main", false}, Stream{kStreamGroupAudio, "German", "Second", true}},
         "audio  Second (German)"},
        {{Stream{kStreamGroupAudio, "", "", true}, Stream{kStreamGroupAudio, "", "", false}}, "audio  Track 1"},
    };
    StartOn();
    for (const auto& c : cases) {
        // Each opening makes a graph with this case's tracks.
        m_configure = [&](platform::ScriptedGraph& g) { g.streams = c.streams; };
        ASSERT_TRUE(Doc()->OnOpenDocument((m_dir / "clip.mpg").c_str()));
        OpenSheet([&](CTavrinSheet& sheet) {
            CComboBox& info = sheet.m_pageMedia.m_infoCombo;
            EXPECT_EQ(info.GetCount(), c.line ? 11 : 10);
            EXPECT_EQ(info.GetLBText(9), "");
            if (c.line) {
                EXPECT_EQ(info.GetLBText(10), c.line);
            }
            return IDCANCEL;
        });
    }
}

TEST_F(SheetTest, LoopComboStoresTheCompletedSelection) {
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        CTavrinPageMedia& page = sheet.m_pageMedia;
        EXPECT_EQ(page.m_loopCombo.GetLBText(0), "no loop");
        // Choose sets the index before it emits activated, so the handler must find the new entry,
        // 2, and store it while the sheet is still open.
        Choose(page, IDC_LOOP, 2);
        EXPECT_EQ(page.m_nLoop, 2);
        return IDCANCEL;
    });
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// callers see a mismatch and not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(SheetTest, OpeningWritesTheCurrentFrameAsDefaultImageA) {
    StartOn();
    OpenSheet([](CTavrinSheet&) { return IDCANCEL; });
    const std::string png = ReadAll(m_dir / "media" / "image" / "defaulta.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // Reads four bytes, highest first, as PNG stores numbers. The casts keep bytes from 0x80 up
    // from turning negative; 00 00 01 60 gives 256 + 96 = 352.
    const auto be32 = [&](size_t at) {
        return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 |
               (unsigned char)png[at + 3];
    };
    // After the 8-byte signature come the header chunk's length and type, 4 bytes each, so the
    // width is at 16 and the height at 20. SetUp wrote a 64x48 image, so 352x240 shows that the
    // file was replaced.
    EXPECT_EQ(be32(16), 352u);
    EXPECT_EQ(be32(20), 240u);
}

TEST_F(SheetTest, WithoutVideoImageBIsCopiedOverImageA) {
    m_configure = [](platform::ScriptedGraph& g) { g.offerVideo = false; };
    // Names on disk in another case are the same files to the program.
    fs::remove_all(m_dir / "media");
    fs::create_directories(m_dir / "Media" / "Image");
    // Plain text serves as the picture, so the equality below shows a copy byte for byte, with no
    // decoding on the way.
    std::ofstream(m_dir / "Media" / "Image" / "DefaultB.png", std::ios::binary) << "picture B";
    StartOn();
    OpenSheet([](CTavrinSheet&) { return IDCANCEL; });
    EXPECT_EQ(ReadAll(DefaultImageAPath()), "picture B");
    EXPECT_EQ(fs::path(DefaultImageAPath()).parent_path(), m_dir / "Media" / "Image");
}

TEST_F(SheetTest, CloseWithTouchedPlaylistAndNoTitleCountsAsCancel) {
    StartOn();
    Doc()->m_dRate = 1.0;
    OpenSheet([&](CTavrinSheet& sheet) {
        sheet.SetActivePage(0);
        // Sets the mark directly, with no title given, which is the state in which closing must
        // not apply anything.
        sheet.m_pagePlaylist.m_bTouched = TRUE;
        Type(sheet.m_pageMedia, IDC_RATE, "3");
        Click(sheet, IDOK);
        return IDOK;
    });
    EXPECT_DOUBLE_EQ(Doc()->m_dRate, 1.0);
    // Page 0 was in front at the end, yet the remembered page stays 1, as it does after a cancel.
    EXPECT_EQ(Doc()->m_nActivePage, 1);
}

}  // namespace
}  // namespace controlpanel_tests
