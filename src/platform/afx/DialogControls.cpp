// Controls made from dialog templates, the template font, and the road of
// a control's notifications to its parent.
#include "platform/afx/ControlsImpl.h"

#include "platform/afx/DC.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>

namespace platform {
namespace {

// Sits on an edit control and swallows typed characters that are not digits. Returning true ends
// the event here, while false lets the edit handle the key as usual.
class DigitsOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts (paste, select all) and keys without text pass.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = key->text();
        // Typing "7" passes and "a" is swallowed. Backspace and Enter carry control characters as
        // text, which are not printable, so they still reach the edit.
        for (const QChar c : text)
            if (c.isPrint() && !c.isDigit()) return true;
        return false;
    }
};

}  // namespace

QFont TemplateFont(const DialogTemplate& t) {
    // An empty face and the two stock dialog faces share one substitute; any other face is asked
    // for by its own name, with sans serif as the hint if it is not installed.
    const std::string face = t.face.empty() || t.face == "MS Sans Serif" || t.face == "MS Shell Dlg"
                                 ? std::string("DejaVu Sans Condensed")
                                 : t.face;
    QFont font(QString::fromStdString(face));
    font.setStyleHint(QFont::SansSerif);
    const CDC screen;
    // A point is 1/72 inch, so 8 points at 96 dpi give 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    // A point size of zero or less counts as 8, and the result is kept at 1 or more because Qt
    // rejects a pixel size of zero.
    const int dpi = screen.GetDeviceCaps(LOGPIXELSY);
    // The original system asks for a character height of -MulDiv(points, dpi, 72).
    font.setPixelSize(std::max(1, MulDiv(t.pointSize > 0 ? t.pointSize : 8, dpi, 72)));
    return font;
}

CWnd* WndOfWidget(QWidget* widget) {
    if (!widget) return nullptr;
    // The property must hold a WndImpl* stored as void*, since the cast back cannot check the
    // type. A widget without the property yields null and so has no CWnd.
    auto* impl = static_cast<WndImpl*>(widget->property("pomrelWnd").value<void*>());
    return impl ? impl->wnd() : nullptr;
}

CWnd* NotifyTarget(QWidget* control) {
    // The search starts at the parent, so a control never finds itself, and it climbs past plain
    // Qt containers that have no CWnd of their own.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = WndOfWidget(w)) return wnd;
    }
    return nullptr;
}

// Zero stands both for a null widget and for one that was never given an id.
UINT ControlId(const QWidget* widget) { return widget ? widget->property("pomrelId").toUInt() : 0; }

void SetControlId(QWidget* widget, UINT id) { widget->setProperty("pomrelId", id); }

// A control with its own CWnd answers directly. Otherwise the nearest ancestor with a CWnd is
// asked for it by id, so the control must have its id by then.
CWnd* WndForControl(QWidget* control) {
    if (CWnd* wnd = WndOfWidget(control)) return wnd;
    CWnd* parent = NotifyTarget(control);
    return parent ? parent->GetDlgItem(static_cast<int>(ControlId(control))) : nullptr;
}

void NotifyCommand(QWidget* control, UINT code) {
    CWnd* parent = NotifyTarget(control);
    if (!parent) return;
    // The id goes in the low word and the code in the high word: id 1001 (0x3E9) with code 1 gives
    // 0x103E9. The call returns after the parent has handled the message.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(ControlId(control)), static_cast<int>(code)),
                        reinterpret_cast<LPARAM>(HandleFromWidget(control)));
}

// Fills in the sender's handle and id; the notification code must already be set by the caller.
// The parent gets the address of the caller's header, so it has to stay alive during the call.
// Without a parent the result is 0.
LRESULT NotifyParent(QWidget* control, NMHDR& header) {
    header.hwndFrom = HandleFromWidget(control);
    header.idFrom = ControlId(control);
    CWnd* parent = NotifyTarget(control);
    return parent ? parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// False means a null widget or a kind not handled here. A combo box that is not editable keeps its
// text, yet counts as handled.
bool SetControlText(QWidget* widget, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
        b->setText(value);
    } else if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(value);
    } else if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        e->setText(value);
    } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        if (c->isEditable()) c->setEditText(value);
    } else if (auto* g = qobject_cast<QGroupBox*>(widget)) {
        g->setTitle(value);
    } else {
        return false;
    }
    return true;
}

// The counterpart of SetControlText for the same kinds of widget; when it returns false, text is
// left as it was.
bool GetControlText(const QWidget* widget, std::string& text) {
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) {
        text = b->text().toStdString();
    } else if (auto* l = qobject_cast<const QLabel*>(widget)) {
        text = l->text().toStdString();
    } else if (auto* e = qobject_cast<const QLineEdit*>(widget)) {
        text = e->text().toStdString();
    } else if (auto* c = qobject_cast<const QComboBox*>(widget)) {
        text = c->currentText().toStdString();
    } else if (auto* g = qobject_cast<const QGroupBox*>(widget)) {
        text = g->title().toStdString();
    } else {
        return false;
    }
    return true;
}

QWidget* CreateTemplateControl(QWidget* parent, const DialogTemplate& t, const DialogItem& item) {
    const QString text = QString::fromStdString(item.text);
    QWidget* w = nullptr;
    switch (item.kind) {
    case DialogItem::Kind::Static: w = new QLabel(text, parent); break;
    case DialogItem::Kind::Edit: {
        // The digit filter made below is a child of the edit, so Qt deletes it together with the
        // edit.
        auto* edit = new QLineEdit(text, parent);
        // Only typed characters are held to digits: text the program sets or
        // the user pastes may hold others ("1.0"), and typing beside them works.
        if (item.style & ES_NUMBER) edit->installEventFilter(new DigitsOnlyFilter(edit));
        w = edit;
        break;
    }
    case DialogItem::Kind::GroupBox: w = new QGroupBox(text, parent); break;
    case DialogItem::Kind::ComboBox: w = CreateComboBox(parent, item); break;
    case DialogItem::Kind::ListView: w = CreateListView(parent, item); break;
    case DialogItem::Kind::TrackBar: w = CreateTrackBar(parent, item); break;
    case DialogItem::Kind::ListBox: w = CreateListBox(parent, item); break;
    // Kinds without a case of their own are all handed to the button maker.
    default: w = CreateButtonControl(parent, item); break;
    }
    // The id has to be on the widget before it sends notifications, because NotifyCommand and
    // NotifyParent read it from there.
    SetControlId(w, item.id);
    // Template positions and sizes are in dialog units, which depend on the template's font, so
    // the template goes along for the conversion.
    const RECT r = DialogUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
    int height = r.bottom - r.top;
    if (item.kind == DialogItem::Kind::ComboBox) {
        // The template's height is the dropped list's; the box itself is as
        // high as its font makes it.
        auto* combo = static_cast<QComboBox*>(w);
        const int box = combo->sizeHint().height();
        // With a template height of 100, a box of 24 and a text height of 16, (100 - 24) / 16
        // leaves 4 visible rows. The inner limit prevents division by zero, and the outer one
        // keeps one row when the template is no higher than the box.
        combo->setMaxVisibleItems(std::max(1, (height - box) / std::max(1, combo->fontMetrics().height())));
        height = box;
    }
    w->setGeometry(r.left, r.top, r.right - r.left, height);
    return w;
}

}  // namespace platform
