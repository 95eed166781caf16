// Child controls of a window: lookup by id, wrappers for controls no object
// was bound to, binding an object to an existing control, and reflection of
// a control's notifications to the control's own object.
#include "platform/afx/ControlsImpl.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/WndImpl.h"

#include <QWidget>

#include <map>
#include <memory>

namespace {

QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget() : nullptr; }

// The control with id among the widget's descendants (controls of a page sit
// directly on it, those of a sheet too, but a group may nest them).
QWidget* FindControl(QWidget* parent, UINT id) {
    if (!parent) return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (platform::ControlId(child) == id) return child;
    }
    return nullptr;
}

// A wrapper answers for a control until the control goes or an object is
// bound to it. It lets go of the widget without destroying it.
class ControlWrapper : public CWnd {
public:
    ~ControlWrapper() override { AttachImpl(nullptr); }
};

std::map<QWidget*, std::unique_ptr<ControlWrapper>>& Wrappers() {
    static std::map<QWidget*, std::unique_ptr<ControlWrapper>> wrappers;
    return wrappers;
}

void DropWrapper(QWidget* widget) {
    auto it = Wrappers().find(widget);
    if (it == Wrappers().end()) return;
    std::unique_ptr<ControlWrapper> wrapper = std::move(it->second);
    Wrappers().erase(it);
}

CWnd* WrapperFor(QWidget* widget) {
    auto& slot = Wrappers()[widget];
    if (!slot) {
        slot = std::make_unique<ControlWrapper>();
        slot->AttachImpl(new platform::WndImpl(slot.get(), widget));
        QObject::connect(widget, &QObject::destroyed, [widget] { DropWrapper(widget); });
    }
    return slot.get();
}

}  // namespace

CWnd* CWnd::GetDlgItem(int id) const {
    QWidget* control = FindControl(WidgetOf(this), static_cast<UINT>(id));
    if (!control) return nullptr;
    if (CWnd* bound = platform::WndOfWidget(control)) return bound;
    return WrapperFor(control);
}

int CWnd::GetDlgCtrlID() const {
    const UINT id = platform::ControlId(WidgetOf(this));
    // Templates give unaddressed controls 0xFFFF, the 16-bit form of -1.
    return id == 0xFFFF ? -1 : static_cast<int>(id);
}

CWnd* CWnd::GetWindow(UINT command) const {
    QWidget* w = WidgetOf(this);
    if (!w) return nullptr;
    QWidget* found = nullptr;
    if (command == GW_CHILD) {
        const auto children = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* c : children) {
            if (!c->isWindow()) {
                found = c;
                break;
            }
        }
    } else if (command == GW_HWNDNEXT && w->parentWidget()) {
        const auto siblings = w->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        bool after = false;
        for (QWidget* c : siblings) {
            if (after && !c->isWindow()) {
                found = c;
                break;
            }
            if (c == w) after = true;
        }
    }
    if (!found) return nullptr;
    if (CWnd* bound = platform::WndOfWidget(found)) return bound;
    return WrapperFor(found);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* w = WidgetOf(this);
    if (!w) return FALSE;
    const BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = WidgetOf(this);
    return w && w->isEnabled();
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (m_impl || !parent) return FALSE;
    QWidget* control = FindControl(WidgetOf(parent), id);
    if (!control || platform::WndOfWidget(control)) {
        // A wrapper may stand there; an object of the product takes over.
        if (!control || !Wrappers().count(control)) return FALSE;
    }
    DropWrapper(control);
    AttachImpl(new platform::WndImpl(this, control));
    return TRUE;
}

void CWnd::SetDlgItemTextA(int id, const std::string& text) {
    platform::SetControlText(FindControl(WidgetOf(this), static_cast<UINT>(id)), text);
}

std::string CWnd::GetDlgItemTextA(int id) const {
    std::string text;
    platform::GetControlText(FindControl(WidgetOf(this), static_cast<UINT>(id)), text);
    return text;
}

BOOL CWnd::ReflectToChild(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!platform::IsLiveWindow(control)) return FALSE;  // no object was ever bound to it
    CWnd* child = platform::WndOfWidget(platform::WidgetFromHandle(control));
    if (!child || child == this) return FALSE;
    return child->OnChildNotify(message, wParam, lParam, result);
}
