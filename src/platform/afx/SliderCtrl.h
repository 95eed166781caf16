// The track bar: a horizontal slider over a range. Every move by the user
// (drag, keys, clicks on the track, release) reaches the parent window as
// WM_HSCROLL with a scroll code and the slider itself in lParam; positions
// set by the program send nothing.
#pragma once

#include "platform/afx/Wnd.h"

inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_BOTTOM = 0x0000;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
inline constexpr DWORD TBS_TOOLTIPS = 0x0100;

inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;

// Scroll codes of WM_HSCROLL from a track bar.
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

// What WM_HSCROLL carries in lParam: the control that scrolled.
inline CWnd* ScrollSource(CScrollBar* scrollBar) { return reinterpret_cast<CWnd*>(scrollBar); }

class CSliderCtrl : public CWnd {
public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    UINT GetDlgCtrlID() const { return m_nID ? m_nID : static_cast<UINT>(CWnd::GetDlgCtrlID()); }

    int GetPos() const;
    void SetPos(int pos);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    void SetTicFreq(int frequency);
    void SetLineSize(int size);
    void SetPageSize(int size);
    int GetLineSize() const;
    int GetPageSize() const;
    void SetSelection(int minimum, int maximum);
    void GetSelection(int& minimum, int& maximum) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Moves the thumb as the user's hand would (the parent hears of it).
    void TrackTo(int pos);

protected:
    void Scrolled(UINT code);

    UINT m_nID = 0;
    int m_nSelMin = 0;
    int m_nSelMax = 0;
    int m_nLastCode = TB_THUMBTRACK;
};
