#include "platform/afx/RunLoop.h"

#include "platform/afx/Accel.h"
#include "platform/afx/KeyRoute.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/WndImpl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

#include <memory>

namespace platform {

LoopState& Loop() {
    static LoopState state;
    return state;
}

void NoteMessage(const MSG& msg) {
    if (msg.message == WM_PAINT || msg.message == 0x0014 /* WM_ERASEBKGND */) return;
    Loop().last = msg;
    Loop().sawMessage = true;
}

namespace {

QAbstractEventDispatcher* Dispatcher() { return QAbstractEventDispatcher::instance(); }

bool Readable(HANDLE fd) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// One notifier per descriptor, armed only while the loop blocks, so a
// readable descriptor never makes the user interface spin.
class HandleWatch {
public:
    void Arm(HANDLE fd) {
        if (!m_notifier || m_fd != fd) {
            m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            m_fd = fd;
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
                m_notifier->setEnabled(false);
                fired = true;
            });
        }
        fired = false;
        m_notifier->setEnabled(true);
    }
    void Disarm() {
        if (m_notifier) m_notifier->setEnabled(false);
    }
    bool fired = false;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    HANDLE m_fd = -1;
};

HandleWatch& Watch() {
    static HandleWatch watch;
    return watch;
}

// Feeds key presses through the application's PreTranslateMessage once,
// before any window sees them, the way accelerators and the key gate expect.
class InputFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            // Mouse input on any control (a slider, a tool button) is a message
            // of the queue: afterwards idle processing refreshes the commands.
            if (event != m_lastMouse) {
                m_lastMouse = event;
                MSG msg;
                msg.message = event->type() == QEvent::MouseButtonPress ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                if (auto* w = qobject_cast<QWidget*>(obj)) {
                    if (CWnd* wnd = CWnd::FromHandle(HandleFromWidget(w))) msg.hwnd = wnd->GetSafeHwnd();
                }
                NoteMessage(msg);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget) return false;
        // Qt offers a key to each parent in turn while nobody takes it; the
        // application sees it once, at its first receiver.
        if (event == m_lastEvent && m_lastReceiver && m_lastReceiver != widget &&
            widget->isAncestorOf(m_lastReceiver)) {
            return false;
        }
        m_lastEvent = event;
        m_lastReceiver = widget;
        // A window without one of ours (a message box, a file dialog) keeps
        // its keys entirely: nothing of the program translates them.
        CWnd* wnd = KeyTarget(widget);
        CWinApp* app = AfxGetApp();
        if (!wnd || !app) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        MSG msg;
        msg.hwnd = wnd->GetSafeHwnd();
        msg.wParam = VirtualKeyFromQt(key->key());
        if (key->modifiers() & Qt::ShiftModifier) msg.modifiers |= MOD_SHIFT;
        if (key->modifiers() & Qt::ControlModifier) msg.modifiers |= MOD_CONTROL;
        if (key->modifiers() & Qt::AltModifier) msg.modifiers |= MOD_ALT;
        msg.message = (msg.modifiers & MOD_ALT) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        NoteMessage(msg);
        return app->PreTranslateMessage(&msg);
    }

private:
    QEvent* m_lastMouse = nullptr;
    QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

}  // namespace

bool ProcessPending() {
    QAbstractEventDispatcher* d = Dispatcher();
    if (!d) return false;
    const bool before = Loop().sawMessage;
    Loop().sawMessage = false;
    bool any = d->processEvents(QEventLoop::AllEvents);
    FlushDeferredDeletes();
    any = any || Loop().sawMessage;
    Loop().sawMessage = Loop().sawMessage || before;
    return any;
}

void ProcessBlocking() {
    if (QAbstractEventDispatcher* d = Dispatcher()) {
        d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        FlushDeferredDeletes();
    }
}

void InstallInputFilter() {
    static InputFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new InputFilter;
        qApp->installEventFilter(filter);
    }
}

}  // namespace platform

using platform::Loop;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle whose window is gone takes no messages (and is never touched).
    if (!qApp || !platform::IsLiveWindow(hwnd)) return FALSE;
    QCoreApplication::postEvent(platform::WidgetFromHandle(hwnd),
                                new platform::PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Loop().quit = true;
    Loop().exitCode = exitCode;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD milliseconds, DWORD) {
    using namespace platform;
    const HANDLE fd = count > 0 ? handles[0] : kNoHandle;
    if (Readable(fd)) return WAIT_OBJECT_0;
    if (Loop().quit || Loop().pendingPumped) return WAIT_OBJECT_0 + count;
    if (ProcessPending()) {
        Loop().pendingPumped = true;
        return WAIT_OBJECT_0 + count;
    }
    // A descriptor that became readable just now is seen by the next call
    // (the idle loop calls again at once) or by the armed watch below: no
    // second look here, as this runs several times per timer tick.
    if (milliseconds == 0) return WAIT_TIMEOUT;

    // Block until the descriptor, the user interface or the time-out wakes us.
    bool timedOut = false;
    QTimer timer;
    if (milliseconds != INFINITE_WAIT) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
        timer.start(static_cast<int>(milliseconds));
    }
    if (fd >= 0) Watch().Arm(fd);
    Loop().sawMessage = false;
    bool handled = false;
    while (!handled && !timedOut && !Loop().quit && !(fd >= 0 && Watch().fired)) {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        if (!d) break;
        const bool any = d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        FlushDeferredDeletes();
        handled = Loop().sawMessage || (any && !Watch().fired && !timedOut);
    }
    Watch().Disarm();
    if (Readable(fd)) {
        if (handled) Loop().pendingPumped = true;
        return WAIT_OBJECT_0;
    }
    if (handled || Loop().quit) {
        Loop().pendingPumped = true;
        return WAIT_OBJECT_0 + count;
    }
    return WAIT_TIMEOUT;
}

BOOL PeekMessage(MSG* msg, HWND, UINT filterMin, UINT filterMax, UINT) {
    using namespace platform;
    // Timer ticks never pile up here: each tick is delivered once, on time.
    if (filterMin == WM_TIMER && filterMax == WM_TIMER) return FALSE;
    if (Loop().quit) {
        if (msg) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(Loop().exitCode);
        }
        return TRUE;
    }
    if (!Loop().pendingPumped && ProcessPending()) Loop().pendingPumped = true;
    if (Loop().pendingPumped && msg) *msg = Loop().last;
    return Loop().pendingPumped || Loop().quit;
}

BOOL WaitMessage() {
    using namespace platform;
    if (Loop().quit || Loop().pendingPumped) return TRUE;
    ProcessBlocking();
    Loop().pendingPumped = true;
    return TRUE;
}
