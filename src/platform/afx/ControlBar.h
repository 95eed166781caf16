// Control bars: the strips (tool bars, status bar) a frame lays out around
// its view, docked or floating.
//
// A floating bar lives in a small tool window of its own (the floating
// frame) inside a dock bar, so that, as the product expects, the bar's
// parent is the dock bar and the dock bar's parent the floating frame.
#pragma once

#include "platform/afx/Wnd.h"

#include <memory>

class CFrameWnd;

// Id of a status-bar pane or tool-bar item that is no command.
inline constexpr UINT ID_SEPARATOR = 0;

class CControlBar : public CWnd {
public:
    CControlBar();
    ~CControlBar() override;

    // Refreshes the command states the bar shows (idle time).
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {}
    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }
    BOOL IsFloating() const { return m_bFloating; }
    // Whether the bar is shown (its own flag, and its floating frame's),
    // whether or not the frame around it is on screen yet.
    BOOL IsVisible() const;
    UINT GetDlgCtrlID() const { return m_nID; }
    CFrameWnd* GetDockingFrame() const { return m_pDockFrame; }
    // The tool window that holds the bar while it floats, or null.
    CWnd* GetFloatingFrame() const { return m_bFloating ? m_pFloatFrame.get() : nullptr; }

    // The size the bar needs for its contents.
    virtual SIZE CalcFixedSize() const;

    // Bars paint their own background (WM_ERASEBKGND reaches OnEraseBkgnd).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Platform side: how the frame places and shows the bar.
    virtual void Dock(CFrameWnd* frame, DWORD align);
    virtual void Float(CFrameWnd* frame, POINT screenPoint, DWORD align);
    virtual void ShowBar(BOOL show);

    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;

protected:
    friend class CFrameWnd;
    // Creates the bar's window as a child of parent; sends WM_CREATE.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id, const char* name, int cx, int cy);
    // Platform side: the widget behind the bar (a plain child window unless
    // the kind of bar needs another).
    virtual platform::WndImpl* CreateBarImpl(const CREATESTRUCT& cs);
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    // Fits the floating frame around the bar after its size changed.
    void FitFloatingFrame();

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    BOOL m_bFloating = FALSE;
    UINT m_nID = 0;
    CFrameWnd* m_pDockFrame = nullptr;
    CWnd* m_pOwner = nullptr;
    std::unique_ptr<CWnd> m_pFloatFrame;
    std::unique_ptr<CWnd> m_pDockBar;
};
