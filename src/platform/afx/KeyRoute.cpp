/*
 * Maps Qt widgets back to the CWnd objects around them, keeps the key-lending mark as a dynamic
 * property on the widget itself, and dismisses modal windows and pop-ups before their owner goes.
 * Queries answer null or false for a window without a widget.
 */
#include "platform/afx/KeyRoute.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>

namespace platform {

namespace {
constexpr const char* kLendsKeys = "pomrelLendsKeys";

QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget() : nullptr; }
}  // namespace

CWnd* KeyTarget(QWidget* receiver) { return receiver ? CWnd::FromHandle(HandleFromWidget(receiver)) : nullptr; }

bool IsTopLevelWindow(const CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    return w && w->isWindow();
}

void LendKeysToMainWindow(CWnd* toolWindow) {
    if (QWidget* w = WidgetOf(toolWindow)) w->setProperty(kLendsKeys, true);
}

bool LendsKeysToMainWindow(const CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    return w && w->isWindow() && w->property(kLendsKeys).toBool();
}

void ReleaseModalWindows(QWidget* owner) {
    if (!owner) return;
    QList<QPointer<QWidget>> held;
    for (QWidget* w : owner->findChildren<QWidget*>()) {
        if (!w->isWindow() || !w->isVisible()) continue;
        if (w->isModal() || w->windowType() == Qt::Popup) held.append(w);
    }
    // Dismissing one window can run code that destroys another, so each is held by QPointer and
    // tested before use.
    for (const QPointer<QWidget>& w : held) {
        if (!w) continue;
        // Without a parent the widget is no longer deleted along with owner.
        w->setParent(nullptr, w->windowFlags());
        if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
            dialog->reject();
        } else {
            w->close();
        }
    }
}

}  // namespace platform
