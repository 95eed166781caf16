#include "platform/afx/OuterGeometry.h"

#include "platform/afx/ServerGeometry.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

// A window manager that has not framed a window this long after it was
// asked never will; the window is then where the display has it.
constexpr int kGiveUpMs = 5000;
// How long a window about to be shown waits for the window manager to say
// which frame it will get; it is shown with the one last seen otherwise.
constexpr int kFrameAnswerMs = 200;

bool OnX() { return qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); }

// Each window's geometry, for the notices about it.
std::unordered_map<const QWidget*, OuterGeometry*>& Geometries() {
    static std::unordered_map<const QWidget*, OuterGeometry*> geometries;
    return geometries;
}

// What a watcher calls the window in the "placed" event.
const char* Role(const QWidget* w) {
    if (w->property("pomrelMainWindow").toBool()) return "main";
    if (w->windowType() == Qt::SplashScreen) return "bar";
    if (qobject_cast<const QDialog*>(w)) return "dialog";
    return "window";
}

// Hands what the window manager says of a top-level window to its geometry,
// once Qt has taken it in too (the call is queued behind Qt's own handling).
class PlaceNotices : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const unsigned long id = PlaceNoticeWindow(message);
        QWidget* window = id ? QWidget::find(static_cast<WId>(id)) : nullptr;
        if (!window || !window->isWindow()) return false;
        QMetaObject::invokeMethod(
            window,
            [window] {
                if (const auto it = Geometries().find(window); it != Geometries().end()) it->second->Notice();
            },
            Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

// Tells the geometry that its window is about to be mapped: Qt sends the show
// notice after it has made the X window and before it maps it.
class OuterGeometry::ShowWatch : public QObject {
public:
    explicit ShowWatch(OuterGeometry* geometry) : m_geometry(geometry) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) m_geometry->AboutToMap();
        return false;
    }

private:
    OuterGeometry* m_geometry;
};

void WatchPlaceNotices() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance() || !OnX()) return;
    installed = true;
    QCoreApplication::instance()->installNativeEventFilter(new PlaceNotices);
}

OuterGeometry::OuterGeometry(QWidget* window) : m_window(window), m_widgetKey(window) {
    Geometries()[window] = this;
    m_showWatch = std::make_unique<ShowWatch>(this);
    window->installEventFilter(m_showWatch.get());
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(kGiveUpMs);
    QObject::connect(&m_giveUp, &QTimer::timeout, [this] {
        Check();
        if (!m_kept) return;
        LOG_WARNING("afx", "the window manager did not frame a window as asked within %d ms", kGiveUpMs);
        Finish();
    });
    WatchPlaceNotices();
}

OuterGeometry::~OuterGeometry() {
    const auto it = Geometries().find(m_widgetKey);
    if (it != Geometries().end() && it->second == this) Geometries().erase(it);
}

void OuterGeometry::AboutToMap() {
    // Asked for before the window is mapped, its frame makes the first
    // place and size the right ones: nothing moves, nothing is sized again
    // once the window is on the screen.
    if (!m_kept || !m_window || !Decorated() || !OnX() || !WindowManagerRunning()) return;
    const std::optional<QMargins> frame = AskFrameExtents(m_window, kFrameAnswerMs);
    if (!frame || frame->isNull() || frame == m_requestedWith) return;
    m_lastFrame = *frame;
    Request(*frame);
}

void OuterGeometry::ExpectFrameOf(QWidget* other) {
    if (const std::optional<QMargins> frame = other ? ServerFrameExtents(other) : std::nullopt; frame && !frame->isNull())
        m_lastFrame = *frame;
}

bool OuterGeometry::Decorated() const {
    return m_window && m_window->isWindow() && !(m_window->windowFlags() & Qt::FramelessWindowHint) &&
           !m_window->isMaximized() && !m_window->isFullScreen();
}

std::optional<QMargins> OuterGeometry::KnownFrame() const {
    if (!OnX() || !WindowManagerRunning()) return QMargins();
    // Until the window manager has framed the window as its style now says,
    // what it says is the frame from before.
    const std::optional<QMargins> told = ServerFrameExtents(m_window);
    if (!Decorated()) return !told || told->isNull() ? std::optional<QMargins>(QMargins()) : std::nullopt;
    if (told && !told->isNull()) return told;
    return std::nullopt;
}

QMargins OuterGeometry::ExpectedFrame() const {
    if (!Decorated()) return {};
    return KnownFrame().value_or(m_lastFrame);
}

QRect OuterGeometry::Rect() const {
    if (!m_window) return {};
    if (m_kept) return *m_kept;
    const std::optional<QRect> client = ServerClientGeometry(m_window);
    if (!client) return m_window->frameGeometry();
    if (!Decorated()) return *client;
    return client->marginsAdded(ServerFrameExtents(m_window).value_or(m_window->windowHandle()->frameMargins()));
}

void OuterGeometry::SetRect(const QRect& outer) {
    if (!m_window) return;
    if (!OnX()) {
        // No window manager frames anything here: the client is the window.
        m_window->setGeometry(outer);
        return;
    }
    if (!m_kept && !m_flushPending && m_window->isVisible() && outer == Rect()) return;
    m_kept = outer;
    Schedule();
}

void OuterGeometry::KeepThroughStyleChange(const QRect& before) {
    if (!m_window || !OnX()) return;
    // Asked again even when the display still has it: the window manager
    // has yet to take the frame away or put it back.
    m_kept = before;
    m_requestedWith.reset();
    Schedule();
}

std::optional<QRect> OuterGeometry::PendingClient() const {
    if (!m_flushPending || !m_kept) return std::nullopt;
    return m_kept->marginsRemoved(ExpectedFrame());
}

void OuterGeometry::Schedule() {
    if (!m_window->isVisible()) {
        // Nothing is on the display yet: Qt takes the place for the showing.
        Request(ExpectedFrame());
        return;
    }
    if (m_flushPending) return;
    m_flushPending = true;
    // The timer is this object's own: the call goes when this does.
    QMetaObject::invokeMethod(&m_giveUp, [this] { Flush(); }, Qt::QueuedConnection);
}

void OuterGeometry::Flush() {
    m_flushPending = false;
    if (!m_kept || !m_window) return;
    Request(ExpectedFrame());
    Check();
}

void OuterGeometry::Request(const QMargins& frame) {
    m_requestedWith = frame;
    const QRect client = m_kept->marginsRemoved(frame);
    LOG_DEBUG("afx", "window 0x%lx: outer %d,%d %dx%d asked with a frame of %d,%d,%d,%d", ServerWindowId(m_window),
              m_kept->x(), m_kept->y(), m_kept->width(), m_kept->height(), frame.left(), frame.top(), frame.right(),
              frame.bottom());
    // The client's place is asked for, not the frame's: Qt gives the window
    // static gravity when its first place was its client's.
    m_window->setGeometry(client.x(), client.y(), std::max(1, client.width()), std::max(1, client.height()));
    if (m_window->isVisible()) m_giveUp.start();
}

void OuterGeometry::Notice() {
    if (!m_flushPending) Check();
}

void OuterGeometry::Check() {
    if (!m_kept || !m_window || !m_window->isVisible()) return;
    if (m_window->isMaximized() || m_window->isFullScreen()) {
        // The window manager places such a window itself.
        m_kept.reset();
        m_giveUp.stop();
        return;
    }
    if (!m_giveUp.isActive()) m_giveUp.start();
    const std::optional<QMargins> frame = KnownFrame();
    if (!frame) return;
    if (Decorated()) m_lastFrame = *frame;
    if (frame != m_requestedWith) Request(*frame);
    const std::optional<QRect> client = ServerClientGeometry(m_window);
    if (client && client->marginsAdded(*frame) == *m_kept) Finish(*m_kept);
}

void OuterGeometry::Finish(std::optional<QRect> placed) {
    m_giveUp.stop();
    m_kept.reset();
    m_requestedWith.reset();
    const QRect r = placed.value_or(Rect());
    PostEventF("placed", "0x%lx %s %d,%d %dx%d", ServerWindowId(m_window), Role(m_window), r.x(), r.y(), r.width(),
               r.height());
}

}  // namespace platform
