/*
 * Turns a page's dialog template into a child widget of the sheet and moves data between controls
 * and members as the page comes and goes. CreatePage must succeed first; the sheet then calls
 * OnSetActive after showing the page and OnKillActive before hiding it, where a FALSE from
 * UpdateData stops the switch.
 */
#include "platform/afx/PropertyPage.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId) {}

CPropertyPage::~CPropertyPage() = default;

std::string CPropertyPage::GetCaption() const {
    const DialogTemplate* t = platform::FindDialogTemplate(m_nIDTemplate);
    return t ? t->caption : std::string();
}

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet, int x, int y) {
    const DialogTemplate* t = platform::FindDialogTemplate(m_nIDTemplate);
    // A page that still has a window is refused, so its controls are never built twice.
    if (!t || !sheet || !sheet->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
    m_pSheet = sheet;
    auto* page = new platform::WndWidget(platform::WidgetFromHandle(sheet->GetSafeHwnd()));
    page->setFont(platform::TemplateFont(*t));
    page->setAutoFillBackground(true);
    // Check marks as small as the original's, so a label fits the width its
    // template gives it.
    page->setStyleSheet("QCheckBox, QRadioButton { spacing: 3px; }"
                        "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px; }");
    const RECT size = platform::DialogUnitsToPixels(*t, 0, 0, t->cx, t->cy);
    page->setGeometry(x, y, size.right, size.bottom);
    // Controls in template order: the first is the first child, as the
    // original system stacks them.
    for (const DialogItem& item : t->items) platform::CreateTemplateControl(page, *t, item);
    auto* impl = new platform::WndImpl(this, page);
    page->impl = impl;
    impl->style = WS_CHILD_STYLE;
    AttachImpl(impl);
    // Set again for each new window: the OnSetActive that follows creation then skips
    // UpdateData(FALSE), and only later showings refresh the controls from the members.
    m_bFirstSetActive = true;
    OnInitDialog();
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() {
    if (m_bFirstSetActive) {
        m_bFirstSetActive = false;
    } else {
        UpdateData(FALSE);
    }
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}
