// Control bars: the strips (tool bars, status bar) a frame lays out around
// its view, docked or floating.
#pragma once

#include "platform/afx/Wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
public:
    CControlBar();
    ~CControlBar() override;

    // Refreshes the command states the bar shows (idle time).
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {}
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    BOOL IsFloating() const { return m_bFloating; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    UINT GetDlgCtrlID() const { return m_nID; }
    CFrameWnd* GetDockingFrame() const { return m_pDockFrame; }

    // Platform side: how the frame places the bar.
    virtual void Dock(CFrameWnd* frame, DWORD align);
    virtual void Float(CFrameWnd* frame, POINT screenPoint, DWORD align);

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;

protected:
    friend class CFrameWnd;
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    BOOL m_bFloating = FALSE;
    UINT m_nID = 0;
    CFrameWnd* m_pDockFrame = nullptr;
};
