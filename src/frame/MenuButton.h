// An owner-drawn push button with a small arrow pointing right; a click
// opens a menu beside it and hands the chosen command to the page.
#pragma once

#include "platform/afx/Button.h"

class CMenuButton : public CButton {
public:
    // Shows the first pop-up of the menu resource beside the button: at its
    // top-right corner when the button has text, below it otherwise. The
    // chosen command, or 0 when the menu was dismissed.
    UINT TrackMenu(UINT menuId);
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};
