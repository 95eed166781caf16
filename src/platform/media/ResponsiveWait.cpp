/*
 * Alternates a short wait with a round of event processing on the user-interface thread until the
 * caller's test succeeds, Esc is pressed or the time is up. Meanwhile an application-wide filter
 * sees events before their receivers do: it lets painting through, keeps copies of input and
 * posted messages, and drops timer ticks. WaitWhilePainting takes the filter off before it
 * releases the copies, so they arrive unfiltered, from an event loop that runs after the wait.
 */
#include "platform/media/ResponsiveWait.h"

#include "platform/afx/WndImpl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::media {

namespace {

// The longest single call to finished, and so roughly how long a repaint or Esc can go unserved.
constexpr std::chrono::milliseconds kSlice{15};

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

class PaintOnly : public QObject {
public:
    bool cancelled = false;

    // Delivers what was held back, in the order it came.
    void Release() {
        // A receiver destroyed during the wait has turned its QPointer null, and its event is
        // freed by the clear below. postEvent takes ownership of the others, hence release().
        for (Held& h : m_held)
            if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
        m_held.clear();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelled = true;
            return true;
        }
        // The release of Esc is swallowed as well, or the program would get a key release without
        // its press.
        if (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        if (type == PostedMessageEvent::Kind()) {
            auto* posted = static_cast<PostedMessageEvent*>(event);
            // Qt deletes the posted event after this delivery, so a new one is built from its
            // three fields.
            Hold(receiver, new PostedMessageEvent(posted->message, posted->wParam, posted->lParam));
            return true;
        }
        if (IsUserInput(type)) {
            Hold(receiver, event->clone());
            return true;
        }
        return type == QEvent::Timer || type == QEvent::SockAct;
    }

private:
    void Hold(QObject* receiver, QEvent* copy) { m_held.push_back({receiver, std::unique_ptr<QEvent>(copy)}); }

    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> m_held;
};

}  // namespace

WaitEnd WaitWhilePainting(std::chrono::milliseconds bound,
                          const std::function<bool(std::chrono::milliseconds slice)>& finished) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return finished(bound) ? WaitEnd::Done : WaitEnd::TimedOut;

    const auto deadline = std::chrono::steady_clock::now() + bound;
    PaintOnly filter;
    app->installEventFilter(&filter);
    WaitEnd end = WaitEnd::TimedOut;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left can be negative after slow painting; the clamp makes it 0, a plain poll.
        // With a bound of 40 ms and quick event rounds the slices are 15, 15 and 10.
        if (finished(std::clamp(left, std::chrono::milliseconds(0), kSlice))) {
            end = WaitEnd::Done;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (filter.cancelled) {
            end = WaitEnd::Cancelled;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    app->removeEventFilter(&filter);
    filter.Release();
    return end;
}

}  // namespace platform::media
