// The frame window: the program's top-level window with its bars, and the
// head of command routing.
#pragma once

#include "platform/afx/Accel.h"
#include "platform/afx/Wnd.h"

#include <vector>

class CView;
class CDocument;
class CControlBar;
struct CCreateContext;

// Control bar alignment and style bits.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0800;  // with a border
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | 0x0400;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0100;

// Ids of the framework's own windows.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;     // 59392
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;  // 59393

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the window from resource id (caption, accelerators) with style;
    // false when creation failed (OnCreate returned -1).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }

    BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Control bars.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    void FloatControlBar(CControlBar* bar, POINT point, DWORD style = CBRS_ALIGN_TOP);
    virtual void RecalcLayout(BOOL notify = TRUE);
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    // Idle update of every bar's command states.
    void OnIdleUpdateCmdUI();

    // Framework command handlers.
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);
    void OnContextHelp() {}
    void OnHelpFinder() {}

    // Opens the window menu (normally with Alt+Space) at the window's corner.
    void TrackSystemMenu();
    // The window menu itself (made on first use; revert makes it anew).
    CMenu* TrackSystemMenuMenu(BOOL revert);

    // Text shown in the status bar's message pane while nothing else is.
    UINT m_nIdleText = 57345;
    // Puts the string resource id (m_nIdleText: the idle text) into the
    // message pane of the frame's status bar (AFX_IDW_STATUS_BAR), if any.
    void SetMessageText(UINT id);

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnClose() override;
    void OnDropFiles(const std::string* files, std::size_t count) override;
    void OnSize(UINT type, int cx, int cy) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);

    CView* m_pViewActive = nullptr;
    AccelTable m_accel;
    CCreateContext* m_pContext = nullptr;
    std::vector<CControlBar*> m_bars;
    UINT m_nIDResource = 0;
    CMenu* m_pSystemMenu = nullptr;
};
