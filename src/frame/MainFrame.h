// The player's main window: no menu bar, a hidden main tool bar, a status
// bar whose stretchy pane holds the seek slider, and the floating transport
// bar; it turns mouse actions on the video into window actions.
#pragma once

#include "platform/afx/FrameWnd.h"

class CControlBar;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL m_bRightClickShows = TRUE;
    BOOL m_bDblClkShowsVBar = FALSE;

    BOOL ShowStatusBar(BOOL show);
    CControlBar* GetVBar();
    void SetSeekPos(int percent);
    BOOL SetVBarCaption(const char* text);

    // Shared by WM_CLOSE and the exit command: stop for good, empty the
    // document, then close.
    void OnExitPlayer();
    void OnDoNothing() {}

protected:
    DECLARE_MESSAGE_MAP()

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnClose() override;
};
