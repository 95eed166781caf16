// A page of a property sheet: a dialog template shown inside the sheet. Its
// window is made when the page is first shown; from then on it exchanges
// data when it is shown again (to the controls) and when it is left or the
// sheet closes with OK (to the members).
#pragma once

#include "platform/afx/Dialog.h"

#include <string>

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId);
    ~CPropertyPage() override;

    // Called as the page is shown; the first time its window was just made.
    virtual BOOL OnSetActive();
    // Called as the page is left; FALSE (data that did not validate) keeps it.
    virtual BOOL OnKillActive();
    // The sheet closed with OK or cancel; the page's window still exists.
    void OnOK() override;
    void OnCancel() override;

    std::string GetCaption() const;
    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Platform side: makes the page's window on the sheet at (x, y) and runs
    // OnInitDialog. FALSE without a registered template.
    BOOL CreatePage(CPropertySheet* sheet, int x, int y);

protected:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
};
