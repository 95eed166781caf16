// The list view in report mode: rows of text in columns, single or
// multiple selection, labels edited in place. Its notifications reach the
// parent as WM_NOTIFY: NM_CLICK after a click (on a row or not),
// LVN_ENDLABELEDIT when editing a label ends (the parent's non-zero result
// keeps the new text), LVN_DELETEITEM for each row deleted.
#pragma once

#include "platform/afx/Notify.h"
#include "platform/afx/Wnd.h"

#include <string>

// GetNextItem flags.
inline constexpr int LVNI_ALL = 0x0000;
inline constexpr int LVNI_FOCUSED = 0x0001;
inline constexpr int LVNI_SELECTED = 0x0002;

// Column formats.
inline constexpr int LVCFMT_LEFT = 0x0000;

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int column);

    // The index the item got, or -1.
    int InsertItem(const LVITEM* item);
    int InsertItem(int index, const char* text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    std::string GetItemText(int index, int subItem) const;
    BOOL SetItemText(int index, int subItem, const char* text);

    // The next item after start (-1: from the first) that has all the
    // states in flags; -1 when none.
    int GetNextItem(int start, int flags) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    BOOL EnsureVisible(int index, BOOL partialOK);
    // Starts editing the item's label (the list gets the focus).
    BOOL EditLabel(int index);
    BOOL RedrawItems(int first, int last);
};
