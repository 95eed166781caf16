#include "platform/afx/WindowEvents.h"

#include "platform/afx/MiniFrame.h"
#include "platform/afx/WndImpl.h"
#include "platform/sys/Events.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct PaintedEvent {
    std::string kind;
    std::string detail;
};

std::vector<PaintedEvent>& Waiting() {
    static std::vector<PaintedEvent> waiting;
    return waiting;
}

// What a window is to the user, by the class that made it.
const char* RoleOf(const QWidget* w) {
    if (qobject_cast<const QMessageBox*>(w)) return "message";
    if (qobject_cast<const QFileDialog*>(w)) return "file-dialog";
    if (qobject_cast<const QMenu*>(w)) return "menu";
    if (qobject_cast<const QPrintPreviewDialog*>(w)) return "preview";
    if (qobject_cast<const QPrintDialog*>(w)) return "print-dialog";
    if (w->inherits("QComboBoxPrivateContainer")) return "list";
    if (dynamic_cast<const MiniFrameWidget*>(w)) return "bar";
    if (dynamic_cast<const FrameWidget*>(w)) return "main";
    if (qobject_cast<const QDialog*>(w)) return "dialog";
    return "window";
}

// The window's X id, its role and its caption. A window whose class does not
// tell its role (the control sheet, the property frame) carries it in the
// property "pomrelRole".
std::string Describe(const QWidget* w) {
    const QVariant role = w->property("pomrelRole");
    const std::string name = role.isValid() ? role.toString().toStdString() : RoleOf(w);
    // The widget's own id goes stale when new flags made it a new native
    // window; the window handle's is the one on the server.
    const QWindow* handle = w->windowHandle();
    const auto native = static_cast<unsigned long long>(handle && handle->handle() ? handle->winId() : w->internalWinId());
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", native);
    return std::string(id) + ' ' + name + ' ' + w->windowTitle().toStdString();
}

// Tooltips come and go with the pointer: nobody waits on them.
bool Watched(const QWidget* w) { return w->isWindow() && w->windowType() != Qt::ToolTip; }

// "shown" after the first paint that follows a show; "hidden" for a window
// whose showing was told.
class WindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return false;
        if (type == QEvent::Paint) {
            QWidget* top = widget->window();
            if (Take(m_awaitingPaint, top)) {
                PostEventWhenPainted("shown", Describe(top));
                m_shown.emplace_back(top);
            }
            return false;
        }
        if (!Watched(widget)) return false;
        if (type == QEvent::Show) {
            if (!Contains(m_awaitingPaint, widget)) m_awaitingPaint.emplace_back(widget);
        } else if (!Take(m_awaitingPaint, widget) && Take(m_shown, widget)) {
            PostEvent("hidden", Describe(widget));
        }
        return false;
    }

private:
    using Windows = std::vector<QPointer<QWidget>>;
    static bool Contains(const Windows& list, const QWidget* w) {
        for (const auto& p : list)
            if (p == w) return true;
        return false;
    }
    // Removes w (and any window gone meanwhile); true when w was there.
    static bool Take(Windows& list, const QWidget* w) {
        bool found = false;
        for (auto it = list.begin(); it != list.end();) {
            if (*it == w) found = true;
            if (*it == w || it->isNull()) {
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    Windows m_awaitingPaint;
    Windows m_shown;
};

}  // namespace

void WatchWindowsForEvents() {
    if (!EventsWatched() || !qApp) return;
    static WindowWatch* watch = nullptr;
    if (watch) return;
    watch = new WindowWatch(qApp);
    qApp->installEventFilter(watch);
}

void PostEventWhenPainted(std::string kind, std::string detail) {
    if (!EventsWatched()) return;
    std::vector<PaintedEvent>& waiting = Waiting();
    // Posted from the run loop: the backing store has flushed the paint to
    // the server by the time a zero timer runs.
    if (waiting.empty() && qApp) QTimer::singleShot(0, qApp, [] { FlushPaintedEvents(); });
    waiting.push_back({std::move(kind), std::move(detail)});
}

void FlushPaintedEvents() {
    std::vector<PaintedEvent> due = std::exchange(Waiting(), {});
    for (const PaintedEvent& e : due) PostEvent(e.kind, e.detail);
}

}  // namespace platform
