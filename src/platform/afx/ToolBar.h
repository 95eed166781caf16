// Tool bars: a row (or rows) of image buttons that send their commands to
// the frame that owns the bar; their enable and check states follow the
// commands' update handlers at idle time.
#pragma once

#include "platform/afx/ControlBar.h"
#include "platform/afx/FrameWnd.h"

#include <memory>
#include <string>
#include <vector>

// Button styles (the low word) and states (the high word).
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_GROUP = 0x0004;
inline constexpr UINT TBBS_CHECKED = 0x00010000;
inline constexpr UINT TBBS_PRESSED = 0x00020000;
inline constexpr UINT TBBS_HIDDEN = 0x00080000;
inline constexpr UINT TBBS_INDETERMINATE = 0x00100000;
inline constexpr UINT TBBS_WRAPPED = 0x00200000;
inline constexpr UINT TBBS_DISABLED = 0x00400000;

// Window style of a tool bar whose buttons show no edge until pointed at.
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;

inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;

class CToolBar : public CControlBar {
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD_STYLE | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // Buttons and images of a registered tool-bar resource.
    BOOL LoadToolBar(UINT id);
    // The button images: a registered bitmap, one image after the other.
    BOOL LoadBitmap(UINT id);
    // One button per id (ID_SEPARATOR makes a separator); buttons take the
    // images in order.
    BOOL SetButtons(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // The button's rectangle in the bar's client coordinates.
    void GetItemRect(int index, RECT* rect) const;
    // The tooltip shown for the button (empty without CBRS_TOOLTIPS).
    std::string GetButtonToolTip(int index) const;
    // Clicks the button as the user would.
    void ClickButton(int index);

    void SetBarStyle(DWORD style) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    SIZE CalcFixedSize() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Size of one button around its image.
    int m_cxButton = 23;
    int m_cyButton = 22;

protected:
    struct Button {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        int image = -1;
    };
    // Places the buttons in their rows and the bar around them.
    void Relayout();
    void SyncButton(int index);

    std::vector<Button> m_buttons;
    int m_cxImage = 16;
    int m_cyImage = 15;
    UINT m_nBitmap = 0;
    struct Widgets;
    std::unique_ptr<Widgets> m_widgets;
};
