/*
 * Draws a push button with an arrow and, through TrackMenu, runs a pop-up menu next to it and
 * returns the choice. Both halves depend on the window text: with text, the arrow and the menu go
 * to the right edge; without it, the arrow is centred and the menu opens below.
 */
#include "frame/MenuButton.h"

#include "platform/afx/Menu.h"

#include <string>

UINT CMenuButton::TrackMenu(UINT menuId) {
    CMenu menu;
    if (!menu.LoadMenu(menuId)) return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return 0;
    CRect rect;
    GetWindowRect(&rect);
    const bool hasText = !GetWindowText().empty();
    const int x = hasText ? rect.right : rect.left;
    const int y = hasText ? rect.top : rect.bottom;
    // The command comes back here instead of going to a window.
    const UINT command = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, x, y, this);
    menu.DestroyMenu();
    return command;
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect = item->rcItem;
    const UINT state = item->itemState;

    CPen pen(PS_SOLID, 0, GetSysColor((state & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT | ((state & ODS_SELECTED) ? DFCS_PUSHED : 0));

    const std::string text = GetWindowText();
    const bool hasText = !text.empty();
    const int x = hasText ? rect.right - 10 : rect.Width() / 2 - 2;
    const int y = rect.Height() / 2 - 3;
    // A solid triangle pointing right: columns of 7, 5, 3 and 1 pixels.
    for (int column = 0; column < 4; ++column) {
        // LineTo leaves out its end point: column 1 runs from y + 1 up to, but not including, y +
        // 6, which gives five pixels.
        dc->MoveTo(x + column, y + column);
        dc->LineTo(x + column, y + 7 - column);
    }

    if (state & ODS_FOCUS) {
        CRect focus(rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3);
        dc->DrawFocusRect(&focus);
    }
    if (hasText) {
        CRect label(rect.left + 5, rect.top + 4, rect.right - 15, rect.bottom - 4);
        dc->DrawText(text, &label, DT_CENTER | DT_VCENTER);
    }
    // GDI does not delete a pen that is still selected into a context, so the old one goes back
    // first.
    dc->SelectObject(oldPen);
    pen.DeleteObject();
}
