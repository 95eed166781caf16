/*
 * Creates the Qt button behind a template item and ties it to the CButton that wraps it. A click
 * goes out through NotifyCommand. A paint of an owner-drawn button goes out as WM_DRAWITEM, and
 * CButton::OnChildNotify turns that message into a DrawItem call when it comes back. The check
 * state lives in the Qt widget alone, so GetCheck reports unchecked and SetCheck does nothing when
 * there is no button widget.
 */
#include "platform/afx/Button.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A button that the product paints through WM_DRAWITEM.
class OwnerDrawButton : public QAbstractButton {
public:
    explicit OwnerDrawButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }
    QSize sizeHint() const override { return {75, 23}; }

protected:
    // The painter, the context and the record all live on this stack frame, so a DrawItem must not
    // keep the record or its hDC after SendMessage returns. With no window to notify, nothing is
    // painted.
    void paintEvent(QPaintEvent*) override {
        CWnd* parent = platform::NotifyTarget(this);
        if (!parent) return;
        platform::Painter painter(this);
        painter.setFont(font());
        CDC dc(platform::WndOfWidget(this), &painter);
        // The context starts as the system gives it to a button.
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = platform::ControlId(this);
        item.itemAction = ODA_DRAWENTIRE;
        if (isDown()) item.itemState |= ODS_SELECTED;
        if (hasFocus()) item.itemState |= ODS_FOCUS;
        if (!isEnabled()) item.itemState |= ODS_DISABLED;
        item.hwndItem = platform::HandleFromWidget(this);
        item.hDC = dc.GetSafeHdc();
        item.rcItem = RECT{0, 0, width(), height()};
        parent->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
};

QAbstractButton* ButtonOf(const CWnd* wnd) {
    return wnd->Impl() ? qobject_cast<QAbstractButton*>(wnd->Impl()->widget()) : nullptr;
}

}  // namespace

namespace platform {
QWidget* CreateButtonControl(QWidget* parent, const DialogItem& item) {
    const QString text = QString::fromStdString(item.text);
    QAbstractButton* button = nullptr;
    switch (item.kind) {
    case DialogItem::Kind::CheckBox: button = new QCheckBox(text, parent); break;
    case DialogItem::Kind::RadioButton: {
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(false);  // the page checks its radio buttons itself
        button = radio;
        break;
    }
    case DialogItem::Kind::OwnerDrawButton:
        button = new OwnerDrawButton(parent);
        button->setText(text);
        break;
    default: {
        auto* push = new QPushButton(text, parent);
        push->setFlat((item.style & BS_FLAT) != 0);
        // Qt makes push buttons in a dialog auto-default, which would let whichever has the focus
        // take the Enter key; here that role goes to the template's default button.
        push->setAutoDefault(false);
        push->setDefault(item.kind == DialogItem::Kind::DefaultButton);
        button = push;
        break;
    }
    }
    // The button is also the context object, so the connection ends with it and the captured
    // pointer is not used after its deletion.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyCommand(button, BN_CLICKED); });
    return button;
}
}  // namespace platform

CButton::CButton() = default;
CButton::~CButton() = default;

int CButton::GetCheck() const {
    QAbstractButton* b = ButtonOf(this);
    return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// A value other than BST_CHECKED clears the mark. Qt's setChecked does not emit clicked, so
// setting the state from code sends no BN_CLICKED.
void CButton::SetCheck(int check) {
    if (QAbstractButton* b = ButtonOf(this)) b->setChecked(check == BST_CHECKED);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// The lParam of WM_DRAWITEM is the address of the record filled by the painting widget. Returning
// TRUE marks the message as handled; result may be null.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}
