// What child controls tell their parent window: command notifications
// (WM_COMMAND with a code in the high word and the control in lParam),
// WM_NOTIFY records, and owner-draw requests (WM_DRAWITEM). The parent first
// offers each one to the control itself (OnChildNotify), so a control class
// can handle its own notifications ("reflection").
#pragma once

#include "platform/Types.h"
#include "platform/afx/Messages.h"

inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_NOTIFY = 0x004E;

constexpr WPARAM MAKEWPARAM(int lo, int hi) {
    return static_cast<WPARAM>((static_cast<DWORD>(lo) & 0xFFFF) | ((static_cast<DWORD>(hi) & 0xFFFF) << 16));
}

// Command notification codes.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT EN_CHANGE = 0x0300;

struct NMHDR {
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// WM_NOTIFY codes (negative numbers as unsigned, as the system defines them).
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT LVN_DELETEITEM = static_cast<UINT>(-100 - 3);
inline constexpr UINT LVN_ENDLABELEDIT = static_cast<UINT>(-100 - 6);

// List view item record.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;  // null in LVN_ENDLABELEDIT when editing was cancelled
    int cchTextMax = 0;
    LPARAM lParam = 0;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

using NMITEMACTIVATE = NMLISTVIEW;
