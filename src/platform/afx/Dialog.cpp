/*
 * Keeps a table of dialog templates by id and runs modal dialogs built from them. DoModal turns a
 * template into a QDialog with its child widgets, attaches it to the CDialog and hands control to
 * RunModal, which calls back into OnInitDialog, OnOK and OnCancel. Data moves through UpdateData,
 * which runs DoDataExchange in one direction or the other, and the DDX functions reach the widgets
 * by id. A result of zero or more in m_nModalResult marks the dialog as ended.
 */
#include "platform/afx/Dialog.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/DC.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/ModalLoop.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/WndImpl.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <map>
#include <utility>

namespace platform {
namespace {
std::map<UINT, DialogTemplate>& Templates() {
    // Built at the first call, so templates can be registered from static initialisers in any
    // order.
    static std::map<UINT, DialogTemplate> table;
    return table;
}
}  // namespace

// A second registration under the same id overwrites the first in place. Pointers from
// FindDialogTemplate stay valid but then see the new contents.
void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate) { Templates()[id] = std::move(dialogTemplate); }

const DialogTemplate* FindDialogTemplate(UINT id) {
    const auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

SIZE DialogBaseUnits(const DialogTemplate& t) {
    const QFontMetrics metrics(TemplateFont(t));
    // The average width of the 52 letters, as the original system measures it.
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it. An
    // advance of 350 gives 13, then 7; one of 330 gives 12, then 6.
    const int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return {std::max(1, width), std::max(1, metrics.height())};
}

// Position and size are scaled apart, so controls of equal cx get equal pixel widths wherever they
// stand. With a base width of 6, x = 10 and cx = 50 give left 15 and right 15 + 75 = 90.
RECT DialogUnitsToPixels(const DialogTemplate& t, int x, int y, int cx, int cy) {
    const SIZE base = DialogBaseUnits(t);
    const int left = MulDiv(x, base.cx, 4);
    const int top = MulDiv(y, base.cy, 8);
    return RECT{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

}  // namespace platform

// The widgets belong to the QDialog. QPointer turns null when Qt deletes one, so lookups must
// check for null as well as for a missing id.
struct CDialog::Controls {
    QPointer<QDialog> dialog;
    std::map<UINT, QPointer<QWidget>> items;
    const DialogTemplate* source = nullptr;
};

namespace {
class View : public platform::ModalDialogView {
public:
    View(CDialog* dialog, UINT id) : m_dialog(dialog), m_id(id) {}
    UINT TemplateId() const override { return m_id; }
    std::string Caption() const override { return m_dialog->GetWindowText(); }
    SIZE ClientSize() const override {
        RECT r;
        m_dialog->GetClientRect(&r);
        return {r.right, r.bottom};
    }
    std::string GetItemText(UINT id) const override { return m_dialog->GetDlgItemText(id); }
    void SetItemText(UINT id, const std::string& text) override { m_dialog->SetDlgItemText(id, text); }

private:
    CDialog* m_dialog;
    UINT m_id;
};
}  // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    if (dx->m_bSaveAndValidate) {
        value = dx->m_pDlgWnd->GetDlgItemText(static_cast<UINT>(id));
    } else {
        dx->m_pDlgWnd->SetDlgItemText(static_cast<UINT>(id), value);
    }
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId), m_pParentWnd(parent), m_controls(std::make_unique<Controls>()) {}

CDialog::~CDialog() {
    // The dialog widget goes with this object (CWnd's destructor lets go of it).
}

std::intptr_t CDialog::DoModal() {
    const DialogTemplate* t = platform::FindDialogTemplate(m_nIDTemplate);
    if (!t) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // Lives until the delete at the end of this call, which takes the child widgets with it.
    auto* dialog = new QDialog(parent ? platform::WidgetFromHandle(parent->GetSafeHwnd()) : nullptr);
    dialog->setWindowTitle(QString::fromStdString(t->caption));
    dialog->setFont(platform::TemplateFont(*t));
    const RECT client = platform::DialogUnitsToPixels(*t, 0, 0, t->cx, t->cy);
    dialog->setFixedSize(client.right, client.bottom);
    m_controls->dialog = dialog;
    m_controls->source = t;
    m_controls->items.clear();
    for (const DialogItem& item : t->items) {
        const RECT r = platform::DialogUnitsToPixels(*t, item.x, item.y, item.cx, item.cy);
        const QString text = QString::fromStdString(item.text);
        QWidget* w = nullptr;
        switch (item.kind) {
        case DialogItem::Kind::Static: w = new QLabel(text, dialog); break;
        case DialogItem::Kind::Edit: w = new QLineEdit(text, dialog); break;
        default: w = platform::CreateTemplateControl(dialog, *t, item); break;
        case DialogItem::Kind::Button:
        case DialogItem::Kind::DefaultButton: {
            auto* button = new QPushButton(text, dialog);
            button->setDefault(item.kind == DialogItem::Kind::DefaultButton);
            // Qt makes push buttons in a dialog auto-default, so one with the focus would take
            // Enter. Here only the template's default button does.
            button->setAutoDefault(item.kind == DialogItem::Kind::DefaultButton);
            const UINT id = item.id;
            QObject::connect(button, &QPushButton::clicked, [this, id] {
                // Clicks on buttons with other ids do nothing here. OnOK and OnCancel are virtual,
                // so overrides run.
                if (id == IDOK) {
                    OnOK();
                } else if (id == IDCANCEL) {
                    OnCancel();
                }
            });
            w = button;
            break;
        }
        }
        w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // Items that share an id, such as 0xFFFF statics, overwrite each other: only the last can
        // be looked up.
        m_controls->items[item.id] = w;
    }
    // Esc and the close box cancel, through the dialog's own OnCancel.
    QObject::connect(dialog, &QDialog::rejected, [this] {
        // A result already set by EndDialog is kept.
        if (m_nModalResult < 0) m_nModalResult = IDCANCEL;
    });
    auto* impl = new platform::WndImpl(this, dialog);
    impl->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AttachImpl(impl);
    View view(this, m_nIDTemplate);
    // The controls and the window must be in place by now, since OnInitDialog fills the controls
    // from the members.
    const int result = platform::RunModal(*dialog, view, m_nModalResult,
                                          {.initialise = [this] { OnInitDialog(); },
                                           .ended = [this] { return m_nModalResult >= 0; },
                                           .press =
                                               [this](int button) {
                                                   if (button == IDOK) {
                                                       OnOK();
                                                   } else {
                                                       OnCancel();
                                                   }
                                               }});
    // The window object and the handle are let go before the widget is deleted. From here on the
    // controls can't be read: what the caller needs must already be in the members.
    m_impl->Detach();
    m_impl.reset();
    m_hWnd = nullptr;
    m_controls->items.clear();
    delete dialog;
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed validation leaves the dialog open for the user to correct the value.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// No exchange takes place, so what was typed doesn't reach the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int result) {
    // Set before done(), whose signals may run the rejected handler. When the dialog isn't
    // visible, recording the result is all that happens, and RunModal learns of it through its
    // ended callback.
    m_nModalResult = result;
    if (m_controls->dialog && m_controls->dialog->isVisible()) m_controls->dialog->done(result);
}

std::string CDialog::GetDlgItemText(UINT id) const {
    const auto it = m_controls->items.find(id);
    // Pages make their controls themselves: any control of the window will do.
    if (it == m_controls->items.end() || !it->second) return GetDlgItemTextA(static_cast<int>(id));
    if (auto* edit = qobject_cast<QLineEdit*>(it->second.data())) return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(it->second.data())) return label->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(it->second.data())) return button->text().toStdString();
    // Other kinds of control, such as check boxes made by CreateTemplateControl, give an empty
    // text.
    return {};
}

void CDialog::SetDlgItemText(UINT id, const std::string& text) {
    const auto it = m_controls->items.find(id);
    if (it == m_controls->items.end() || !it->second) {
        SetDlgItemTextA(static_cast<int>(id), text);
        return;
    }
    const QString value = QString::fromStdString(text);
    // At most one of these casts succeeds; a control of another kind is left unchanged.
    if (auto* edit = qobject_cast<QLineEdit*>(it->second.data())) edit->setText(value);
    if (auto* label = qobject_cast<QLabel*>(it->second.data())) label->setText(value);
    if (auto* button = qobject_cast<QPushButton*>(it->second.data())) button->setText(value);
}

