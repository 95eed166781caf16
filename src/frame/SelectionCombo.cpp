/*
 * Catches the combo box's own CBN_SELENDOK notification and copies the selection index to the
 * owner page, if one is set; other messages go to the base class.
 */
#include "frame/SelectionCombo.h"

#include "controlpanel/TavrinPageMedia.h"

BOOL CSelectionCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
        OnSelEndOk();
        return TRUE;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CSelectionCombo::OnSelEndOk() {
    // -1 when nothing is selected.
    if (m_pOwner) m_pOwner->m_nLoop = GetCurSel();
}
