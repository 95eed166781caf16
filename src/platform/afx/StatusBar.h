// The status bar: a row of panes along the bottom of the frame, each named
// by an indicator id whose string-table text it shows; pane 0 shows the
// frame's idle text.
#pragma once

#include "platform/afx/ControlBar.h"
#include "platform/afx/FrameWnd.h"

#include <string>
#include <vector>

inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD_STYLE | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id, its text from the string table; false when an id
    // other than ID_SEPARATOR has no text or there is no window.
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // The index of the pane with the id, or -1.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    // The pane's rectangle in the bar's client coordinates, clipped to the
    // bar (empty while the bar has no area for it).
    void GetItemRect(int index, RECT* rect) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    std::string GetPaneText(int index) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    SIZE CalcFixedSize() const override;

protected:
    platform::WndImpl* CreateBarImpl(const CREATESTRUCT& cs) override;
    void OnPaint() override;

    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        std::string text;
    };
    std::vector<Pane> m_panes;
};
