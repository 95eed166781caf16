// Windows: the product's window classes derive from CWnd (or CFrameWnd,
// CView) and override the handlers of the messages they care about. Every
// handler's base version is the default processing of that message.
#pragma once

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Messages.h"

#include <memory>
#include <string>

class CDC;
class CMenu;
class CScrollBar;

namespace platform {
class WndImpl;
}

// Window styles (the subset the product sets and tests).
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD_STYLE = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// RedrawWindow flags.
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;

// SetWindowPos flags and z-order bands.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// GetWindow commands.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_CHILD = 5;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE types.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MAXIMIZED = 2;

struct HMENU__;
using HMENU = HMENU__*;

struct CREATESTRUCT {
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    std::string lpszName;
    DWORD dwExStyle = 0;
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x_, int y_) {
        x = x_;
        y = y_;
    }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}  // NOLINT
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    operator RECT*() { return this; }               // NOLINT
    operator const RECT*() const { return this; }   // NOLINT
};

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hwnd);

    // Before the window is made: the product may change the creation record.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Input messages pass here before they reach a window; true eats them.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Every message of this window comes through here.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Command messages (WM_COMMAND) from keys, buttons and menus.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    BOOL DestroyWindow();

    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    std::string GetWindowText() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // after: &wndTop, &wndTopMost, &wndNoTopMost, or null.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    BOOL ShowWindow(int command);
    BOOL IsZoomed() const;
    // Brings a top-level window to the front with the focus (restored when
    // minimised); the window manager may still refuse the focus.
    BOOL SetForegroundWindow();
    // Invalidation (Invalidate.cpp): the area is painted at the next paint;
    // UpdateWindow paints what is invalid at once, and nothing else.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);  // null: the whole client area
    void UpdateWindow();
    // RDW_UPDATENOW paints what is invalid at once, as UpdateWindow does;
    // with RDW_ALLCHILDREN also what changed in the controls inside its
    // top-level window (a slider moved, a box's new text). No input is
    // handled meanwhile: a loop that holds the run loop stays in charge.
    void RedrawWindow(UINT flags);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void DragAcceptFiles(BOOL accept = TRUE);
    CWnd* GetParent() const;
    CWnd* GetParentFrame() const;
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    std::uintptr_t SetTimer(std::uintptr_t id, UINT elapse, void* callback);
    BOOL KillTimer(std::uintptr_t id);
    void SetFocus();
    CMenu* GetSystemMenu(BOOL revert);
    void DrawMenuBar();

    // Child controls (WndChildren.cpp). A control that no object was bound
    // to answers through a wrapper the parent keeps while the control lives.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetWindow(UINT command) const;  // GW_CHILD, GW_HWNDNEXT
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    // Binds this object to the parent's control id (the control already exists).
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    void SetDlgItemTextA(int id, const std::string& text);
    std::string GetDlgItemTextA(int id) const;
    // The control sends its notifications here first; true when it took one.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    static const CWnd wndTop;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Platform side: the widget behind this window, once created.
    platform::WndImpl* Impl() const { return m_impl.get(); }
    void AttachImpl(platform::WndImpl* impl);

protected:
    friend class platform::WndImpl;

    // Default processing of the message being handled.
    LRESULT Default();

    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnTimer(std::uintptr_t id);
    virtual void OnInitMenu(CMenu* menu);
    // A command of the window menu other than the system's own (restore,
    // move, size, minimize, maximize, close): nothing serves it by default.
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnDropFiles(const std::string* files, std::size_t count);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnDrawItem(int id, struct DRAWITEMSTRUCT* drawItem);
    // Offers a control's notification to the control (reflection).
    BOOL ReflectToChild(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    std::unique_ptr<platform::WndImpl> m_impl;
};
