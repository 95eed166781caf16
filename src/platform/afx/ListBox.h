// List boxes: a single-selection list of text items, each with a number of
// the caller's (item data). With LBS_SORT an added item takes its place in
// alphabetical order without regard to case; with LBS_NOTIFY the parent
// hears LBN_SELCHANGE when the user changes the selection (a selection the
// program sets sends nothing).
#pragma once

#include "platform/afx/Notify.h"
#include "platform/afx/Wnd.h"

#include <cstdint>
#include <string>

using DWORD_PTR = std::uintptr_t;

inline constexpr int LB_ERR = -1;

class CListBox : public CWnd {
public:
    CListBox();
    ~CListBox() override;

    // The index the item got; LB_ERR without a window.
    int AddString(const char* text);
    int AddString(const std::string& text) { return AddString(text.c_str()); }
    void ResetContent();
    int GetCount() const;
    // LB_ERR when nothing is selected.
    int GetCurSel() const;
    // The index; -1 or an index outside the list clears the selection and
    // gives LB_ERR.
    int SetCurSel(int index);
    // Empty for an index outside the list.
    std::string GetText(int index) const;
    // LB_ERR for an index outside the list.
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
};
