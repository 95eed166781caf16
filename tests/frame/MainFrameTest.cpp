/*
 * Checks the player's main window from creation to closing: its placing, status bar and slider,
 * floating button bar, mouse clicks, window menu and help. The geometry cases call PreCreateWindow
 * on a frame object that makes no window; the other tests start a player through the fixture and
 * then send the messages or commands that user input would cause. Results are read back from the
 * frame, document and application, and effects outside them from the graph's log and the seams.
 * Expected positions rest on the 1280 by 800 screen that the fixture sets before the player
 * starts.
 */
#include "FrameFixture.h"

#include "platform/afx/Menu.h"
#include "platform/sys/Shell.h"
#include "res/Resource.h"

#include <QApplication>
#include <QWidget>

namespace frame_tests {
namespace {

// PreCreateWindow without making a window.
class ProbeFrame : public CMainFrame {
public:
    using CMainFrame::PreCreateWindow;
};

// One row of the placement table: the two inputs that select the placing, and the wanted result.
// The configured origin and size are the same for every row and are set in the test body.
struct GeometryCase {
    const char* name;
    bool controlFile;
    WindowMode mode;
    CREATESTRUCT expected;  // x, y, cx, cy, style checked
};

class GeometryTest : public FrameTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryTest, PlacesTheWindowAsItsCaseSays) {
    const GeometryCase& c = GetParam();
    CTavrinApp& app = MakeApp({});
    app.m_cmdInfo.m_bControlFile = c.controlFile;
    app.m_options.m_nWindowMode = c.mode;
    // This rectangle comes back unchanged in three of the rows. The negative top shows that an
    // origin above the screen is passed on and not pulled back to 0.
    app.m_options.m_nOrgX = 30;
    app.m_options.m_nOrgY = -40;
    app.m_options.m_nWidth = 500;
    app.m_options.m_nHeight = 350;
    ProbeFrame frame;
    CREATESTRUCT cs;
    // Neither style bit is part of an expected style, so the exact comparison at the end also
    // proves that both were taken out. The menu handle starts non-null for the same reason: a null
    // afterwards means it was cleared.
    cs.style = FWS_ADDTOTITLE | WS_VISIBLE;
    cs.hMenu = reinterpret_cast<HMENU>(std::uintptr_t{128});
    ASSERT_TRUE(frame.PreCreateWindow(cs));
    EXPECT_EQ(cs.hMenu, nullptr);
    EXPECT_EQ(cs.x, c.expected.x);
    EXPECT_EQ(cs.y, c.expected.y);
    EXPECT_EQ(cs.cx, c.expected.cx);
    EXPECT_EQ(cs.cy, c.expected.cy);
    EXPECT_EQ(cs.style, c.expected.style);
}

// Fills only the five fields that the test compares.
CREATESTRUCT Expect(int x, int y, int cx, int cy, DWORD style) {
    CREATESTRUCT cs;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = style;
    return cs;
}

// Without a control file the configured mode and rectangle do not count: the first row asks for
// Fullscreen, yet gets 432 by 308 at left (1280 - 432) / 2 = 424. Fullscreen goes two pixels past
// each screen edge, which gives 1280 + 4 by 800 + 4 from -2, -2. Maximum keeps the configured
// rectangle and differs from Normal in its style alone. The lambda turns the row names into test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, GeometryTest,
    ::testing::Values(
        GeometryCase{"NoControlFile", false, WindowMode::Fullscreen, Expect(424, 72, 432, 308, WS_OVERLAPPEDWINDOW)},
        GeometryCase{"Normal", true, WindowMode::Normal, Expect(30, -40, 500, 350, WS_OVERLAPPEDWINDOW)},
        GeometryCase{"Windowless", true, WindowMode::Windowless, Expect(30, -40, 500, 350, WS_OVERLAPPEDWINDOW)},
        GeometryCase{"Fullscreen", true, WindowMode::Fullscreen, Expect(-2, -2, 1284, 804, WS_OVERLAPPEDWINDOW)},
        GeometryCase{"Maximum", true, WindowMode::Maximum, Expect(30, -40, 500, 350, WS_MAXIMIZE)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FrameTest, OpensCentredWithCaptionAndBars) {
    StartOn();
    CMainFrame* frame = Frame();
    frame->ShowWindow(SW_SHOW);
    CRect rect;
    frame->GetWindowRect(&rect);
    // The same default placing as in the NoControlFile row, now measured on a real window: left is
    // 424.
    EXPECT_EQ(rect.left, (kScreenW - 432) / 2);
    EXPECT_EQ(rect.top, 72);
    EXPECT_EQ(rect.Width(), 432);
    // The main tool bar exists and stays hidden; the status bar shows.
    EXPECT_TRUE(frame->m_wndMainToolBar.GetSafeHwnd());
    EXPECT_FALSE(frame->m_wndMainToolBar.IsVisible());
    EXPECT_EQ(frame->m_wndMainToolBar.GetCount(), 11);
    EXPECT_TRUE(frame->m_wndStatus.IsVisible());
    ASSERT_EQ(frame->m_wndStatus.GetCount(), 2);
    EXPECT_EQ(frame->m_wndStatus.GetPaneText(0), "Pomrel Player XP");
    // The slider took over pane 1 and its text.
    EXPECT_EQ(frame->m_wndStatus.GetPaneText(1), "");
    // A stretching pane takes the room that is left in the bar, so the width of 10 is a stored
    // setting and not what the pane measures on screen.
    UINT id, style;
    int width;
    frame->m_wndStatus.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, ID_SEEK_PANE);
    EXPECT_EQ(style, SBPS_STRETCH | SBPS_NOBORDERS);
    EXPECT_EQ(width, 10);
}

TEST_F(FrameTest, SliderSitsOnItsPaneAfterResize) {
    StartOn();
    CMainFrame* frame = Frame();
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(100, 100, 600, 400, TRUE);
    // Lets pending layout work run, so that the slider and the pane are both measured at the new
    // size.
    testing_support::ProcessEvents(50);
    CRect pane;
    frame->m_wndStatus.GetItemRect(1, &pane);
    // With an empty pane the comparison of widths below could pass without showing anything.
    ASSERT_FALSE(pane.IsRectEmpty());
    CRect slider;
    frame->m_wndSeekSlider.GetWindowRect(&slider);
    CRect bar;
    frame->m_wndStatus.GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates and GetItemRect in those of the bar, so the
    // bar's left edge is subtracted before the two are compared.
    EXPECT_EQ(slider.left - bar.left, pane.left);
    EXPECT_EQ(slider.Width(), pane.Width());
}

TEST_F(FrameTest, TransportBarHasFourRowsOfThreeAndFloatsWithoutCloseBox) {
    StartOn();
    CTransportBar& bar = Frame()->m_wndVBar;
    ASSERT_TRUE(bar.GetSafeHwnd());
    const UINT order[] = {ID_OPEN_FILES,          ID_PLAY_VCD,    ID_CONTROL,           ID_PLAY,
                          ID_PAUSE,               ID_STOP,        ID_TOGGLE_PROGRESS_BAR, ID_TOGGLE_LOOP,
                          ID_TOGGLE_WINDOWLESS,   ID_VOLUME_UP,   ID_VOLUME_DOWN,       ID_EXIT_PLAYER};
    ASSERT_EQ(bar.GetCount(), 12);
    // Every third button, at 2, 5, 8 and 11, ends a row. For i = 7 the row's first button is 7 - 1
    // = 6, which must have the same top, and the button above is 4, which must have the same left
    // and a smaller top.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(bar.GetItemID(i), order[i]) << i;
        EXPECT_EQ((bar.GetButtonStyle(i) & TBBS_WRAPPED) != 0, i % 3 == 2) << i;
        EXPECT_EQ((bar.GetButtonStyle(i) & TBBS_CHECKBOX) != 0, order[i] == ID_TOGGLE_LOOP) << i;
        CRect r;
        bar.GetItemRect(i, &r);
        CRect first;
        bar.GetItemRect(i - i % 3, &first);
        EXPECT_EQ(r.top, first.top);  // same row as the row's first
        if (i >= 3) {
            CRect above;
            bar.GetItemRect(i - 3, &above);
            EXPECT_EQ(r.left, above.left);
            EXPECT_GT(r.top, above.top);
        }
    }
    EXPECT_EQ(bar.GetButtonToolTip(0), "Select file/track");
    EXPECT_EQ(bar.GetButtonToolTip(11), "Exit (ESC)");

    CWnd* floating = FloatingFrame();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(bar.IsFloating());
    // A floating bar sits in a dock bar, and that in the floating frame, hence two steps up.
    EXPECT_EQ(bar.GetParent()->GetParent(), floating);
    EXPECT_EQ(floating->GetWindowText(), "VBar");
    EXPECT_EQ(floating->GetStyle() & WS_SYSMENU, 0u);
    // WS_CAPTION is made of two bits, so the masked value is compared with the whole constant; a
    // non-zero test would accept a plain border.
    EXPECT_EQ(floating->GetStyle() & WS_CAPTION, WS_CAPTION);
    CRect at;
    floating->GetWindowRect(&at);
    // The bar's left is 424 + 440 = 864, eight pixels right of the main window, which ends at 424
    // + 432 = 856. Its top is (800 - 308) / 2 = 246.
    EXPECT_EQ(at.left, (kScreenW - 432) / 2 + 440);
    EXPECT_EQ(at.top, (kScreenH - 308) / 2);
}

TEST_F(FrameTest, LoopButtonFollowsTheDocumentAndButtonsSendCommands) {
    StartOn();
    CTransportBar& bar = Frame()->m_wndVBar;
    const int loop = bar.CommandToIndex(ID_TOGGLE_LOOP);
    Doc()->m_nLoop = LoopMode::Group;
    // Button states are refreshed by the idle update, which the test calls itself after each
    // change of the document.
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_TRUE(bar.GetButtonStyle(loop) & TBBS_CHECKED);
    Doc()->m_nLoop = LoopMode::None;
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_FALSE(bar.GetButtonStyle(loop) & TBBS_CHECKED);

    // A click reaches the document through the frame.
    bar.ClickButton(loop);
    // Runs the event loop before looking, so a command that was queued by the click still counts.
    // The check asks only that the mode has left None, not which mode follows.
    testing_support::ProcessEvents(30);
    EXPECT_NE(Doc()->m_nLoop, LoopMode::None);
}

// The option is cleared between MakeApp and Start, because the bar's window is made while the
// player starts. GetVBar still returns the member's address then, so callers must look at its
// window handle to learn whether there is a bar. Setting the caption without a bar counts as
// success.
TEST_F(FrameTest, WithoutTheVBarOptionThereIsNoBarAndClicksDoNothing) {
    MakeApp({});
    Touch("clip.mpg");
    m_app->m_options.m_bVBar = FALSE;
    ASSERT_TRUE(Start({"clip.mpg"}));
    CMainFrame* frame = Frame();
    EXPECT_EQ(frame->m_wndVBar.GetSafeHwnd(), nullptr);
    EXPECT_EQ(frame->GetVBar(), &frame->m_wndVBar);
    const BOOL windowless = Doc()->m_bWindowless;
    frame->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    frame->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Doc()->m_bWindowless, windowless);
    EXPECT_TRUE(frame->m_bRightClickShows);
    EXPECT_FALSE(frame->m_bDblClkShowsVBar);
    EXPECT_TRUE(frame->SetVBarCaption("00 : 00 : 01.0"));
}

TEST_F(FrameTest, RightClickAlternatesNormalAndWindowless) {
    StartOn();
    CMainFrame* frame = Frame();
    CRect before;
    frame->GetWindowRect(&before);
    // Each click carries out what m_bRightClickShows says and then flips it. The first click
    // therefore ends in the normal view, and only the second goes windowless and hides the status
    // bar. Three clicks end in the normal view again, so the rectangle can be compared with the
    // one at the start.
    const struct {
        BOOL windowless;
        BOOL next;
    } steps[] = {{FALSE, FALSE}, {TRUE, TRUE}, {FALSE, FALSE}};
    for (const auto& step : steps) {
        frame->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
        EXPECT_EQ(Doc()->m_bWindowless, step.windowless);
        EXPECT_EQ(frame->m_bRightClickShows, step.next);
        EXPECT_EQ(frame->m_wndStatus.IsVisible(), !step.windowless);
    }
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Width(), before.Width());
}

TEST_F(FrameTest, DoubleClickHidesThenShowsTheBarAtThePoint) {
    StartOn();
    CMainFrame* frame = Frame();
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(frame->m_wndVBar.IsVisible());
    frame->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 40));
    EXPECT_FALSE(frame->m_wndVBar.IsVisible());
    EXPECT_TRUE(frame->m_bDblClkShowsVBar);
    // This point differs from the first click's, so the position checked below can only come from
    // this click. The message carries client coordinates, which are turned into screen coordinates
    // before the comparison.
    frame->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 60));
    EXPECT_TRUE(frame->m_wndVBar.IsVisible());
    EXPECT_FALSE(frame->m_bDblClkShowsVBar);
    CPoint expected(50, 60);
    frame->ClientToScreen(&expected);
    CRect at;
    FloatingFrame()->GetWindowRect(&at);
    EXPECT_EQ(at.left, expected.x);
    EXPECT_EQ(at.top, expected.y);
    // The bar toggle command agrees with what is shown.
    Command(ID_VBAR);
    EXPECT_FALSE(frame->m_wndVBar.IsVisible());
}

// The parameter picks the way out: true for the exit command, false for WM_CLOSE.
class CloseTest : public FrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseTest, StopsAndEmptiesTheDocumentBeforeClosing) {
    StartOn();
    Command(ID_PLAY);
    ASSERT_EQ(Doc()->m_nState, PlaybackState::Running);
    m_app->m_nPlayCount = 3;
    platform::ScriptedGraph* graph = Graph();
    // The extra reference keeps the graph alive after the player has let go of it, so its log can
    // still be read. The log is copied before Release, which may drop the last reference, and mark
    // leaves out entries made before the close.
    graph->AddRef();
    const size_t mark = graph->log.size();
    if (GetParam()) {
        Command(ID_EXIT_PLAYER);
    } else {
        Frame()->SendMessage(WM_CLOSE);
    }
    const std::vector<std::string> log(graph->log.begin() + static_cast<long>(mark), graph->log.end());
    graph->Release();
    EXPECT_NE(std::find(log.begin(), log.end(), "Stop"), log.end());
    EXPECT_EQ(m_app->m_nPlayCount, 0);
    // No main window is left, so the frame has really gone; the document is not touched after this
    // point for the same reason.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(m_messages.empty());
}

INSTANTIATE_TEST_SUITE_P(ExitAndCloseBox, CloseTest, ::testing::Bool());

TEST_F(FrameTest, WindowMenuGetsOneHelpPopUp) {
    StartOn();
    CMenu* menu = Frame()->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    // Each WM_INITMENU stands for one opening of the menu. The Help entry is added at that moment,
    // so repeated openings must find the earlier one and not add another.
    for (int open = 0; open < 3; ++open) {
        Frame()->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu->GetSafeHmenu()), 0);
    }
    int helps = 0;
    CMenu* help = nullptr;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        std::string text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (text == "&Help") {
            ++helps;
            help = menu->GetSubMenu(static_cast<int>(i));
        }
    }
    EXPECT_EQ(helps, 1);
    ASSERT_NE(help, nullptr);
    std::string first;
    help->GetMenuString(0, first, MF_BYPOSITION);
    EXPECT_EQ(first, "Ti&p of the Day...");
    EXPECT_EQ(help->GetMenuItemID(0), 108u);
}

TEST_F(FrameTest, HelpOpensTheConfiguredAddressOrTheReadMe) {
    StartOn();
    std::vector<std::string> opened;
    // The lambda holds a reference to opened, which is declared first and so outlives the seam.
    // Returning true reports that the address was opened, and no message is expected.
    const platform::ScopedSeams seams({.shellOpen = [&](const std::string& a) {
        opened.push_back(a);
        return true;
    }});
    setenv("POMREL_HELP_URL", "https://example.org/pomrel", 1);
    Command(ID_SHOW_HELP);
    // The variable is read anew at each command, so with it gone the second command falls back to
    // the read-me in the private folder.
    unsetenv("POMREL_HELP_URL");
    Command(ID_SHOW_HELP);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.org/pomrel");
    EXPECT_EQ(opened[1], (m_dir / "README.md").string());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(FrameTest, HelpThatNothingCanShowSaysSo) {
    StartOn();
    const platform::ScopedSeams seams({.shellOpen = [](const std::string&) { return false; }});
    setenv("POMREL_HELP_URL", "https://example.org/pomrel", 1);
    Command(ID_SHOW_HELP);
    // Removed before the ASSERT, which may leave the test early and would otherwise pass the
    // variable on to later tests.
    unsetenv("POMREL_HELP_URL");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "The help could not be shown: no program on this computer could open https://example.org/pomrel.");
}

}  // namespace
}  // namespace frame_tests
