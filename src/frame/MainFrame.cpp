#include "frame/MainFrame.h"

#include "app/TavrinApp.h"
#include "frame/BarResources.h"
#include "platform/afx/Menu.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Strings.h"
#include "platform/sys/Log.h"
#include "platform/sys/Shell.h"
#include "platform/sys/System.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_SEEK_PANE};

// The transport bar's buttons, in the order of the images of bitmap 130.
constexpr UINT kTransportButtons[] = {
    ID_OPEN_FILES,          ID_PLAY_VCD,    ID_CONTROL,           ID_PLAY,      ID_PAUSE,        ID_STOP,
    ID_TOGGLE_PROGRESS_BAR, ID_TOGGLE_LOOP, ID_TOGGLE_WINDOWLESS, ID_VOLUME_UP, ID_VOLUME_DOWN, ID_EXIT_PLAYER};

constexpr int kDefaultWidth = 432;
constexpr int kDefaultHeight = 308;
constexpr int kDefaultTop = 72;
constexpr UINT kMenuTextLimit = 256;

// A label as a menu item's text: an ampersand is itself, not a mnemonic,
// and a tab would start the item's key column.
std::string MenuText(const std::string& label) {
    std::string text;
    for (const char c : label) {
        if (c == '&') text += "&&";
        else text += c == '\t' ? ' ' : c;
    }
    return text;
}

// One item per track, checked where it plays or shows, greyed where it
// cannot be shown; as many as the commands allow.
void FillTrackMenu(CMenu& popup, const std::vector<CTavrinDoc::MediaTrack>& tracks, UINT first, UINT last) {
    for (std::size_t i = 0; i < tracks.size() && first + i <= last; ++i) {
        const UINT flags = MF_STRING | (tracks[i].enabled ? MF_CHECKED : 0) | (tracks[i].available ? 0 : MF_GRAYED);
        popup.AppendMenu(flags, first + static_cast<UINT>(i), MenuText(tracks[i].label).c_str());
    }
}

bool IsTrackCommand(UINT id) {
    return id == ID_SUBTITLES_OFF || (id >= ID_SUBTITLE_TRACK_FIRST && id <= ID_SUBTITLE_TRACK_LAST) ||
           (id >= ID_AUDIO_TRACK_FIRST && id <= ID_AUDIO_TRACK_LAST);
}

// A window is never made larger than the display can show: its back buffer
// grows with it (a width of 20000 would cost gigabytes). The control file's
// values stay as they were read; only the window is limited.
void FitToVirtualScreen(CREATESTRUCT& cs) {
    cs.cx = std::min(cs.cx, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    cs.cy = std::min(cs.cy, GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_COMMAND(ID_EXIT_PLAYER, OnExitPlayer)
    ON_COMMAND(ID_SHOW_HELP, OnShowHelp)
    ON_COMMAND(ID_INFORMATION, OnDoNothing)
    ON_COMMAND(ID_PLAY, OnDoNothing)
    ON_COMMAND(ID_PAUSE, OnDoNothing)
    ON_COMMAND(ID_STOP, OnDoNothing)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_HELP_INDEX, OnHelpFinder)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND_RANGE(ID_VBAR, ID_VBAR, OnToggleVBar)
    ON_UPDATE_COMMAND_UI(ID_VBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_SEEK_PANE, OnUpdateSeekPane)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() { RegisterBarResources(); }

CMainFrame::~CMainFrame() { DestroyBarWindows(); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // No menu bar, even though the template names a menu; and a style of our
    // own without FWS_ADDTOTITLE, so the caption stays as set in OnCreate.
    cs.hMenu = nullptr;
    const CPlayerOptions& options = TavrinApp()->m_options;
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    cs.style = WS_OVERLAPPEDWINDOW;
    if (!TavrinApp()->m_cmdInfo.m_bControlFile) {
        cs.x = (screenW - kDefaultWidth) / 2;
        cs.y = kDefaultTop;
        cs.cx = kDefaultWidth;
        cs.cy = kDefaultHeight;
    } else if (options.m_nWindowMode == WindowMode::Fullscreen) {
        cs.x = -2;
        cs.y = -2;
        cs.cx = screenW + 4;
        cs.cy = screenH + 4;
    } else {
        cs.x = options.m_nOrgX;
        cs.y = options.m_nOrgY;
        cs.cx = options.m_nWidth;
        cs.cy = options.m_nHeight;
        FitToVirtualScreen(cs);
        if (options.m_nWindowMode == WindowMode::Maximum) cs.style = WS_MAXIMIZE;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;

    if (!m_wndMainToolBar.Create(this, WS_CHILD_STYLE | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndMainToolBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    if (!m_wndStatus.Create(this, WS_CHILD_STYLE | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatus.SetIndicators(kIndicators, 2)) {
        return -1;
    }
    m_wndStatus.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS, 90);
    m_wndStatus.SetPaneInfo(1, ID_SEEK_PANE, SBPS_STRETCH | SBPS_NOBORDERS, 10);

    m_wndMainToolBar.SetBarStyle(m_wndMainToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

    // The slider's creation result does not matter: without it the player
    // only lacks the slider.
    m_wndSeekSlider.CreateInPane(&m_wndStatus, ID_SEEK_PANE, WS_VISIBLE | TBS_TOOLTIPS | TBS_NOTICKS | TBS_BOTH);
    m_wndSeekSlider.SetRange(0, 100, FALSE);
    m_wndSeekSlider.SetSelection(0, 100);
    m_wndSeekSlider.m_nSeekPos = 0;

    m_wndMainToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMainToolBar);

    const CPlayerOptions& options = TavrinApp()->m_options;
    if (options.m_bVBar && !CreateTransportBar()) return -1;

    ShowControlBar(&m_wndStatus, options.m_bStatusBar, FALSE);
    // Nothing shows the main tool bar again: there is no menu, and no key
    // sends its toggle.
    ShowControlBar(&m_wndMainToolBar, FALSE, FALSE);
    SetWindowText("Harnock Pomrel Player XP");
    return 0;
}

BOOL CMainFrame::CreateTransportBar() {
    if (!m_wndVBar.Create(this, WS_CHILD_STYLE | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_SIZE_FIXED, ID_VBAR)) {
        return FALSE;
    }
    if (!m_wndVBar.LoadBitmap(IDB_TRANSPORT) ||
        !m_wndVBar.SetButtons(kTransportButtons, static_cast<int>(std::size(kTransportButtons)))) {
        return FALSE;
    }
    m_wndVBar.ModifyStyle(0, TBSTYLE_FLAT);
    m_wndVBar.SetWindowText("VBar");
    m_wndVBar.EnableDocking(0);
    m_wndVBar.SetButtonsPerRow(3);
    const int loop = m_wndVBar.CommandToIndex(ID_TOGGLE_LOOP);
    m_wndVBar.SetButtonStyle(loop, m_wndVBar.GetButtonStyle(loop) | TBBS_CHECKBOX);

    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Eight pixels right of a centred default window, level with its top.
    FloatControlBar(&m_wndVBar, CPoint((screenW - kDefaultWidth) / 2 + 440, (screenH - kDefaultHeight) / 2),
                    CBRS_ALIGN_TOP);
    if (CWnd* dockBar = m_wndVBar.GetParent(); dockBar && dockBar->GetParent()) {
        dockBar->GetParent()->ModifyStyle(WS_SYSMENU, 0);
    }
    ShowControlBar(&m_wndVBar, TavrinApp()->m_options.m_bVBar, FALSE);
    return TRUE;
}

BOOL CMainFrame::ShowStatusBar(BOOL show) {
    ShowControlBar(&m_wndStatus, show, FALSE);
    return show;
}

CControlBar* CMainFrame::GetVBar() { return &m_wndVBar; }

void CMainFrame::SetSeekPos(int percent) { m_wndSeekSlider.m_nSeekPos = percent; }

BOOL CMainFrame::SetVBarCaption(const char* text) {
    // The floating frame is the parent of the dock bar that holds the bar.
    if (CWnd* dockBar = m_wndVBar.GetParent(); dockBar && dockBar->GetParent()) {
        dockBar->GetParent()->SetWindowText(text);
    }
    return TRUE;
}

void CMainFrame::OnUpdateSeekPane(CCmdUI* ui) {
    ui->Enable(TRUE);
    m_wndSeekSlider.SetSelection(0, m_wndSeekSlider.m_nSeekPos);
    m_wndSeekSlider.SendMessage(TBM_SETPOS, TRUE, m_wndSeekSlider.m_nSeekPos);
}

void CMainFrame::OnInitMenu(CMenu* menu) {
    CFrameWnd::OnInitMenu(menu);
    if (!menu) return;
    const std::string help = LoadResourceString(IDS_HELP_MENU);
    const std::string tip = LoadResourceString(IDS_TIP_OF_THE_DAY);
    // Made once for the life of the program and remembered across calls,
    // so the window menu never gets a second Help pop-up.
    static CMenu* s_pHelpMenu = nullptr;
    bool found = false;
    const UINT count = menu->GetMenuItemCount();
    for (UINT i = 0; i < count && count != UINT(-1); ++i) {
        std::string text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (text.size() > kMenuTextLimit) text.resize(kMenuTextLimit);
        if (text == help) {
            s_pHelpMenu = menu->GetSubMenu(static_cast<int>(i));
            found = true;
        }
    }
    if (!found) {
        if (!s_pHelpMenu) {
            static CMenu helpPopup;
            helpPopup.CreatePopupMenu();
            helpPopup.InsertMenu(0, MF_BYPOSITION | MF_STRING, IDS_TIP_COMMAND, tip.c_str());
            s_pHelpMenu = &helpPopup;
        }
        menu->AppendMenu(MF_POPUP, reinterpret_cast<std::uintptr_t>(s_pHelpMenu->GetSafeHmenu()), help.c_str());
        DrawMenuBar();
    } else if (s_pHelpMenu) {
        std::string first;
        s_pHelpMenu->GetMenuString(0, first, MF_BYPOSITION);
        if (first != tip) {
            s_pHelpMenu->InsertMenu(0, MF_BYPOSITION, 0, nullptr);
            s_pHelpMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, IDS_TIP_COMMAND, tip.c_str());
        }
    }
    AppendTrackMenus(*menu);
}

void CMainFrame::AppendTrackMenus(CMenu& menu) {
    const std::string subtitles = LoadResourceString(IDS_SUBTITLES_MENU);
    const std::string audio = LoadResourceString(IDS_AUDIO_MENU);
    // The pop-ups of the last opening go; the open medium's come.
    const UINT count = menu.GetMenuItemCount();
    for (UINT i = count == UINT(-1) ? 0 : count; i-- > 0;) {
        std::string text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        if (text == subtitles || text == audio) menu.RemoveMenu(i, MF_BYPOSITION);
    }
    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    using Tracks = std::vector<CTavrinDoc::MediaTrack>;
    const Tracks texts = doc ? doc->Tracks(kStreamGroupText) : Tracks();
    const Tracks sounds = doc ? doc->Tracks(kStreamGroupAudio) : Tracks();
    const bool anyShown = std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.enabled; });

    m_subtitleMenu.DestroyMenu();
    m_subtitleMenu.CreatePopupMenu();
    FillTrackMenu(m_subtitleMenu, texts, ID_SUBTITLE_TRACK_FIRST, ID_SUBTITLE_TRACK_LAST);
    if (!texts.empty()) {
        m_subtitleMenu.AppendMenu(MF_SEPARATOR);
        m_subtitleMenu.AppendMenu(MF_STRING | (anyShown ? 0 : MF_CHECKED), ID_SUBTITLES_OFF,
                                  LoadResourceString(IDS_SUBTITLES_OFF_ITEM).c_str());
    }
    m_audioMenu.DestroyMenu();
    m_audioMenu.CreatePopupMenu();
    FillTrackMenu(m_audioMenu, sounds, ID_AUDIO_TRACK_FIRST, ID_AUDIO_TRACK_LAST);
    menu.AppendMenu(MF_POPUP | (texts.empty() ? MF_GRAYED : 0),
                    reinterpret_cast<std::uintptr_t>(m_subtitleMenu.GetSafeHmenu()), subtitles.c_str());
    menu.AppendMenu(MF_POPUP | (sounds.empty() ? MF_GRAYED : 0),
                    reinterpret_cast<std::uintptr_t>(m_audioMenu.GetSafeHmenu()), audio.c_str());
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
    if (IsTrackCommand(id)) {
        SendMessage(WM_COMMAND, id, 0);
        return;
    }
    CFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::OnClose() { OnExitPlayer(); }

void CMainFrame::OnExitPlayer() {
    CTavrinApp* app = TavrinApp();
    if (CTavrinDoc* doc = app->m_pDoc) {
        app->m_nPlayCount = 0;
        doc->OnStop();
        doc->DeleteContents();
    }
    DestroyBarWindows();
    CFrameWnd::OnClose();
}

void CMainFrame::DestroyBarWindows() {
    m_wndSeekSlider.DestroyWindow();
    m_wndStatus.DestroyWindow();
    m_wndMainToolBar.DestroyWindow();
    m_wndVBar.DestroyWindow();
}

void CMainFrame::OnShowHelp() {
    // The address of the product's page is a setting; without one the
    // read-me beside the program stands in.
    const char* setting = std::getenv("POMREL_HELP_URL");
    const std::string address =
        setting && *setting ? std::string(setting) : TavrinApp()->GetExeDirectory() + "/README.md";
    platform::ShellOpen(address, [address](const std::string& cause) {
        LOG_ERROR("frame", "the help at %s could not be shown: %s", address.c_str(), cause.c_str());
        AfxMessageBox("The help could not be shown: no program on this computer could open " + address + ".",
                      MB_OK | MB_ICONEXCLAMATION);
    });
}

void CMainFrame::OnLButtonDown(UINT flags, CPoint point) {
    CFrameWnd::OnLButtonDown(flags, point);
    // Pretending the caption was pressed lets the system drag the window
    // from anywhere in the client area or the video.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x & 0xFFFF, point.y & 0xFFFF));
}

void CMainFrame::OnLButtonUp(UINT flags, CPoint point) {
    // A size change and back makes the frame lay out its bars and slider.
    if (CWnd* main = AfxGetMainWnd()) {
        CRect rect;
        main->GetWindowRect(&rect);
        main->MoveWindow(rect.left, rect.top, rect.Width() + 1, rect.Height(), TRUE);
        main->MoveWindow(&rect, TRUE);
    }
    CFrameWnd::OnLButtonUp(flags, point);
}

void CMainFrame::OnRButtonUp(UINT flags, CPoint point) {
    CFrameWnd::OnRButtonUp(flags, point);
    CTavrinApp* app = TavrinApp();
    CTavrinDoc* doc = app->m_pDoc;
    if (!app->m_options.m_bVBar || !doc) return;
    doc->SetWindowMode(m_bRightClickShows);
    m_bRightClickShows = !m_bRightClickShows;
    if (CWnd* main = AfxGetMainWnd()) {
        CRect rect;
        main->GetWindowRect(&rect);
        main->MoveWindow(rect.left - 1, rect.top, rect.Width() + 1, rect.Height(), TRUE);
        main->MoveWindow(&rect, TRUE);
    }
}

void CMainFrame::OnLButtonDblClk(UINT flags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    if (TavrinApp()->m_options.m_bVBar) {
        FloatControlBar(&m_wndVBar, screen, CBRS_ALIGN_TOP);
        ShowControlBar(&m_wndVBar, m_bDblClkShowsVBar, FALSE);
        m_bDblClkShowsVBar = !m_bDblClkShowsVBar;
    }
    CFrameWnd::OnLButtonDblClk(flags, point);
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    m_wndSeekSlider.RepositionInPane();
}
