// Combo boxes: a drop-down list (CBS_DROPDOWNLIST) or a list with an edit
// field (CBS_DROPDOWN). When the user picks an entry the parent hears
// CBN_SELCHANGE, then CBN_SELENDOK.
#pragma once

#include "platform/afx/Notify.h"
#include "platform/afx/Wnd.h"

#include <string>

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    CComboBox();
    ~CComboBox() override;

    int AddString(const char* text);
    int AddString(const std::string& text) { return AddString(text.c_str()); }
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetLBText(int index) const;
    // The width of the dropped list in pixels (at least the box's width).
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
};
