// Buttons: push buttons, check boxes, radio buttons and owner-drawn buttons.
// A click reaches the parent as WM_COMMAND with BN_CLICKED. An owner-drawn
// button asks its parent to paint it (WM_DRAWITEM); the parent hands the
// request back to the button's own DrawItem.
#pragma once

#include "platform/afx/OwnerDraw.h"
#include "platform/afx/Wnd.h"

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

class CButton : public CWnd {
public:
    CButton();
    ~CButton() override;

    int GetCheck() const;
    void SetCheck(int check);

    // Paints an owner-drawn button; the base paints nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
