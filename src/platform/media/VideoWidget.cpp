#include "platform/media/VideoWidget.h"

#include "platform/media/FrameStore.h"
#include "platform/media/MediaHooks.h"
#include "platform/media/ToolkitOutput.h"
#include "platform/sys/Log.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

namespace platform::media {

VideoWidget::VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), m_frames(std::move(frames)) {
    // Every pixel is painted each time, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_frames->SetRepaintTarget(this);
    Use(ChooseVideoOutput(*this));
}

VideoWidget::~VideoWidget() {
    if (m_topLevel) m_topLevel->removeEventFilter(this);
    m_frames->SetRepaintTarget(nullptr);
    m_frames->SetOutput(nullptr);
    if (m_output) m_output->Close();
}

// An output that puts pictures on the window itself asks that the toolkit
// never paint there.
QPaintEngine* VideoWidget::paintEngine() const {
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

const char* VideoWidget::OutputName() const { return m_driver ? m_driver->name : ""; }

void VideoWidget::Use(ChosenOutput chosen) {
    m_output = std::move(chosen.output);
    m_driver = chosen.driver;
    if (!m_output) {
        m_frames->SetOutput(nullptr);
        return;
    }
    std::string why;
    if (!m_output->Reconfigure(Place(true), &why)) {
        FallBack(m_output.get(), why);
        return;
    }
    // The store tells of a failure on the thread that saw it; the output is
    // replaced here, once, and only if it is still the one that failed.
    const VideoOutput* output = m_output.get();
    m_frames->SetOutput(m_output, [this, output](const std::string& cause) {
        QMetaObject::invokeMethod(this, [this, output, cause] { FallBack(output, cause); }, Qt::QueuedConnection);
    });
    update();
}

void VideoWidget::FallBack(const VideoOutput* failed, const std::string& why) {
    if (!m_output || m_output.get() != failed) return;
    m_frames->SetOutput(nullptr);
    m_output->Close();
    m_output.reset();
    Use(ChooseVideoOutput(*this, m_driver, why));
}

QSize VideoWidget::DeviceSize() const { return size() * devicePixelRatioF(); }

OutputPlace VideoWidget::Place(bool shown) const {
    OutputPlace place;
    place.window = static_cast<std::uint32_t>(internalWinId());
    place.size = DeviceSize();
    place.inTopLevel = mapTo(window(), QPoint()) * devicePixelRatioF();
    // The toolkit may ask for a paint before the server has shown the
    // window; a picture put then is not seen, and would count as the first.
    place.exposed = shown && (windowHandle() ? windowHandle()->isExposed() : isVisible());
    return place;
}

void VideoWidget::Reconfigure(bool shown) {
    if (!m_output) return;
    std::string why;
    if (!m_output->Reconfigure(Place(shown), &why)) FallBack(m_output.get(), why);
}

bool VideoWidget::event(QEvent* event) {
    // A new native window (or none): the output follows it.
    if (event->type() == QEvent::WinIdChange) {
        WatchTopLevel();
        Reconfigure(true);
    }
    return QWidget::event(event);
}

// The top-level window is watched while we have a native window inside it:
// when it is shown or exposed as a new native window, ours is gone.
void VideoWidget::WatchTopLevel() {
    QWindow* top = internalWinId() ? window()->windowHandle() : nullptr;
    if (top != m_topLevel) {
        if (m_topLevel) m_topLevel->removeEventFilter(this);
        if (top) top->installEventFilter(this);
        m_topLevel = top;
    }
    m_topLevelWindow = top ? top->winId() : 0;
}

bool VideoWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_topLevel && (event->type() == QEvent::Expose || event->type() == QEvent::Show) &&
        NativeWindowLost())
        RenewNativeWindow();
    return QWidget::eventFilter(watched, event);
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Reconfigure(true);
    m_frames->SetViewSize(DeviceSize());
}

void VideoWidget::hideEvent(QHideEvent* event) {
    Reconfigure(false);
    QWidget::hideEvent(event);
}

void VideoWidget::paintEvent(QPaintEvent*) {
    if (testAttribute(Qt::WA_PaintOnScreen) && redirected(nullptr)) {
        // Rendered into an image (a capture of the window) while the output
        // puts pictures on the window itself: the toolkit paints the image,
        // and nothing reached the screen.
        QPainter painter(this);
        PaintPicture(painter, DeviceSize(), m_frames->LatestPicture());
        return;
    }
    if (NativeWindowLost()) {
        RenewNativeWindow();
        return;
    }
    // The screen's scale may have changed with the screen.
    m_frames->SetViewSize(DeviceSize());
    Reconfigure(true);
    if (!m_output) return;
    std::string why;
    switch (m_output->Expose(m_frames->LatestPicture(), &why)) {
    case PutResult::Shown:
        NotifyFramePainted();
        break;
    case PutResult::Failed:
        FallBack(m_output.get(), why);
        break;
    case PutResult::Pending:
    case PutResult::Skipped:
        break;
    }
}

// Our native window lives inside the top-level's; when the toolkit makes
// the top-level window anew in place (a change of its stay-on-top flag
// does), ours goes with the old one, and nothing tells the widget.
bool VideoWidget::NativeWindowLost() const {
    if (!internalWinId() || !m_topLevelWindow) return false;
    const QWindow* top = window()->windowHandle();
    return top && top->handle() && top->winId() != m_topLevelWindow;
}

// A native window of our own again, inside the new top-level window; the
// output follows it (WinIdChange) and the picture with it. Not while the
// toolkit paints: it is done from the event loop.
void VideoWidget::RenewNativeWindow() {
    if (m_renewing) return;
    m_renewing = true;
    // Nothing is put on the dead window meanwhile.
    if (m_output) {
        OutputPlace gone = Place(false);
        gone.window = 0;
        std::string why;
        m_output->Reconfigure(gone, &why);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_renewing = false;
            if (!NativeWindowLost()) return;
            LOG_DEBUG("media", "the top-level window was made anew: so is the video window, inside it");
            const bool visible = isVisible();
            destroy(true, false);
            create();
            if (visible) show();
        },
        Qt::QueuedConnection);
}

void VideoWidget::ForwardMouse(QMouseEvent* event) {
    if (!m_drain) {
        event->ignore();
        return;
    }
    // The copy keeps the device and the time of the original: Qt tells a
    // double-click by the press times it keeps per device, and a copy
    // stamped 0 on the same device would reset them (no double-click
    // ever reached the drain).
    const QPointF local = m_drain->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(m_drain, &copy);
}

void VideoWidget::mousePressEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWidget::mouseReleaseEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWidget::mouseDoubleClickEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWidget::mouseMoveEvent(QMouseEvent* event) { ForwardMouse(event); }

void VideoWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_drain) {
        QWidget::keyPressEvent(event);
        return;
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QCoreApplication::sendEvent(m_drain, &copy);
}

}  // namespace platform::media
