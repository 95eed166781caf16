/*
 * Carries combo box calls out on the QComboBox behind the window, looked up afresh in each call;
 * without one they return CB_ERR, an empty string or nothing. The parent is notified from Qt's
 * activated signal, which only a user's choice raises, so selections made by code stay silent.
 */
#include "platform/afx/ComboBox.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/WndImpl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

namespace {
QComboBox* ComboOf(const CWnd* wnd) {
    return wnd->Impl() ? qobject_cast<QComboBox*>(wnd->Impl()->widget()) : nullptr;
}
}  // namespace

namespace platform {
QWidget* CreateComboBox(QWidget* parent, const DialogItem& item) {
    auto* combo = new QComboBox(parent);
    // As in Win32, CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2), so the masked value
    // is compared whole.
    combo->setEditable((item.style & CBS_DROPDOWNLIST) == CBS_DROPDOWN);
    // Otherwise pressing Return in the edit field would add the typed text as an entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Only a choice the user makes is a selection the parent hears of.
    QObject::connect(combo, &QComboBox::activated, combo, [combo](int) {
        NotifyCommand(combo, CBN_SELCHANGE);
        NotifyCommand(combo, CBN_SELENDOK);
    });
    return combo;
}
}  // namespace platform

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;

int CComboBox::AddString(const char* text) {
    QComboBox* c = ComboOf(this);
    if (!c) return CB_ERR;
    c->addItem(QString::fromUtf8(text ? text : ""));
    // An editable box keeps its own text; adding entries does not change it.
    if (c->isEditable() && c->count() == 1) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(-1);
    }
    return c->count() - 1;
}

void CComboBox::ResetContent() {
    if (QComboBox* c = ComboOf(this)) c->clear();
}

int CComboBox::GetCount() const {
    QComboBox* c = ComboOf(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
    QComboBox* c = ComboOf(this);
    return c ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    QComboBox* c = ComboOf(this);
    // An index out of range also clears the selection. Passing -1 is valid, though its result
    // equals CB_ERR.
    if (!c || index < -1 || index >= c->count()) {
        if (c) c->setCurrentIndex(-1);
        return CB_ERR;
    }
    const QSignalBlocker quiet(c);
    c->setCurrentIndex(index);
    return index;
}

std::string CComboBox::GetLBText(int index) const {
    QComboBox* c = ComboOf(this);
    return c && index >= 0 && index < c->count() ? c->itemText(index).toStdString() : std::string();
}

int CComboBox::SetDroppedWidth(UINT width) {
    QComboBox* c = ComboOf(this);
    if (!c) return CB_ERR;
    c->view()->setMinimumWidth(static_cast<int>(width));
    // Reports the width in effect: asking for 50 on a box 120 wide returns 120.
    return GetDroppedWidth();
}

int CComboBox::GetDroppedWidth() const {
    QComboBox* c = ComboOf(this);
    return c ? std::max(c->width(), c->view()->minimumWidth()) : CB_ERR;
}
