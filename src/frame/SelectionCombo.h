// A combo box that writes its selection index into the media page's loop
// choice whenever the user completes a selection.
#pragma once

#include "platform/afx/ComboBox.h"

class CTavrinPageMedia;

class CSelectionCombo : public CComboBox {
public:
    void SetOwnerTarget(CTavrinPageMedia* owner) { m_pOwner = owner; }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnSelEndOk();
    CTavrinPageMedia* m_pOwner = nullptr;
};
