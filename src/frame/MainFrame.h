// The player's main window: no menu bar, a hidden main tool bar, a status
// bar whose stretchy pane holds the seek slider, and the floating transport
// bar; it turns mouse actions on the video into window actions.
#pragma once

#include "frame/PaneSlider.h"
#include "frame/SeekStatusBar.h"
#include "frame/TransportBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/ToolBar.h"

class CControlBar;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The argument of the next right-click's display switch, and whether the
    // next double-click shows the transport bar; each flips after use and
    // keeps its value for the life of the window.
    BOOL m_bRightClickShows = TRUE;
    BOOL m_bDblClkShowsVBar = FALSE;
    CPaneSlider m_wndSeekSlider;
    CSeekStatusBar m_wndStatus;
    CToolBar m_wndMainToolBar;
    // Its window exists only with the vbar option on.
    CTransportBar m_wndVBar;

    BOOL ShowStatusBar(BOOL show);
    CControlBar* GetVBar();
    void SetSeekPos(int percent);
    BOOL SetVBarCaption(const char* text);

    // Shared by WM_CLOSE and the exit command: stop for good, empty the
    // document, then close.
    void OnExitPlayer();
    void OnShowHelp();
    void OnDoNothing() {}
    void OnToggleVBar(UINT id) { OnBarCheck(id); }
    void OnUpdateSeekPane(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnInitMenu(CMenu* menu) override;
    // The window menu's track items come back as system commands; they are
    // the document's commands.
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnClose() override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The bar windows go in the order slider, status bar, main tool bar,
    // transport bar, before the frame's own.
    void DestroyBarWindows();
    BOOL CreateTransportBar();
    // After the Help pop-up: "Subtitles" and "Audio" with the open medium's
    // tracks, made again at each opening of the menu.
    void AppendTrackMenus(CMenu& menu);

    CMenu m_subtitleMenu;
    CMenu m_audioMenu;
};
