#include "platform/media/VideoWidget.h"

#include "platform/media/FrameStore.h"
#include "platform/media/MediaHooks.h"
#include "platform/media/ShmOutput.h"
#include "platform/sys/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

namespace platform::media {

namespace {
// The output on this display, or null with the reason in the log.
std::shared_ptr<ShmOutput> OpenOutput() {
    std::string why = "the display is not X11";
    std::shared_ptr<ShmOutput> output;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && qFuzzyCompare(qGuiApp->devicePixelRatio(), 1.0))
        output = ShmOutput::Open(&why);
    else if (QGuiApplication::platformName() == QLatin1String("xcb"))
        why = "the screen is scaled";
    if (output)
        LOG_DEBUG("media", "pictures are put on the video window from shared memory");
    else
        LOG_DEBUG("media", "pictures are painted by the toolkit: %s", why.c_str());
    return output;
}
}  // namespace

VideoWidget::VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), m_frames(std::move(frames)), m_output(OpenOutput()) {
    // Every pixel is painted each time, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_output) {
        // A window of its own that the toolkit never paints. The widgets
        // around it, above it and beside it, stay windowless: input and
        // painting there go on as before.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        m_frames->SetOutput(m_output);
    }
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_frames->SetRepaintTarget(this);
}

VideoWidget::~VideoWidget() {
    m_frames->SetRepaintTarget(nullptr);
    if (m_output) {
        m_frames->SetOutput(nullptr);
        m_output->SetWindow(0, QSize(), QPoint());
    }
}

QPaintEngine* VideoWidget::paintEngine() const { return m_output ? nullptr : QWidget::paintEngine(); }

// Back to the toolkit's painting, for good: the window cannot take our pictures.
void VideoWidget::UseToolkit() {
    m_frames->SetOutput(nullptr);
    m_output.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

bool VideoWidget::event(QEvent* event) {
    // The toolkit made a new window (after a change of parent); the next
    // exposure hands it to the output.
    if (event->type() == QEvent::WinIdChange && m_output) m_output->SetWindow(0, size(), QPoint());
    return QWidget::event(event);
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_output) m_output->Resize(size(), mapTo(window(), QPoint()));
    m_frames->SetViewSize(size());
}

void VideoWidget::hideEvent(QHideEvent* event) {
    if (m_output) m_output->SetExposed(false);
    QWidget::hideEvent(event);
}

void VideoWidget::paintEvent(QPaintEvent*) {
    // Rendered into an image (a capture of the window), the toolkit paints.
    if (m_output && !redirected(nullptr))
        PutOnScreen();
    else
        PaintWithToolkit();
}

void VideoWidget::PutOnScreen() {
    if (!m_output->SetWindow(winId(), size(), mapTo(window(), QPoint()))) {
        UseToolkit();
        return;
    }
    // The toolkit may ask for a paint before the server has shown the
    // window; a picture put then is not seen, and would count as the first.
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    m_output->SetExposed(exposed);
    if (exposed && m_frames->PutLatest()) NotifyFramePainted();
}

void VideoWidget::PaintWithToolkit() {
    QPainter painter(this);
    const QImage image = m_frames->Latest();
    const QRect all = rect();
    const QRect target = PictureTarget(all, image.size(), m_frames->DisplayAspect());
    if (target.isEmpty()) {
        painter.fillRect(all, Qt::black);
        return;
    }
    // A picture close to the fitted size is drawn pixel for pixel, centred,
    // whatever the view cuts off; see kOneToOneSlack.
    const bool oneToOne = target.size() == image.size();
    for (const QRect& bar : BarsAround(all, target.intersected(all))) painter.fillRect(bar, Qt::black);
    if (target != m_painted) {
        m_painted = target;
        const QPoint at = mapTo(window(), target.topLeft());
        LOG_DEBUG("media", "picture %dx%d at %d,%d in the window, from a %dx%d frame", target.width(), target.height(),
                  at.x(), at.y(), image.width(), image.height());
    }
    if (oneToOne) {
        painter.drawImage(target.topLeft(), image);
    } else {
        // A picture scaled for another size: the first one before the view
        // was known, or a paused one after a resize. Rare, so Qt's smooth
        // filter is affordable here.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
    NotifyFramePainted();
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
