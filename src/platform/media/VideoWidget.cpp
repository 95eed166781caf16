#include "platform/media/VideoWidget.h"

#include "platform/media/FrameStore.h"
#include "platform/media/MediaHooks.h"
#include "platform/sys/Log.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace platform::media {

VideoWidget::VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent)
    : QWidget(parent), m_frames(std::move(frames)) {
    // Every pixel is painted each time, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_frames->SetRepaintTarget(this);
}

VideoWidget::~VideoWidget() { m_frames->SetRepaintTarget(nullptr); }

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_frames->SetViewSize(size());
}

void VideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage image = m_frames->Latest();
    const QRect all = rect();
    if (image.isNull() || all.isEmpty()) {
        painter.fillRect(all, Qt::black);
        return;
    }
    double aspect = m_frames->DisplayAspect();
    if (aspect <= 0) aspect = double(image.width()) / image.height();
    const QRect fitted = PictureRect(all, aspect);
    // A picture close to the fitted size is drawn pixel for pixel, centred,
    // whatever the view cuts off; see kOneToOneSlack.
    const bool oneToOne = image.size() == fitted.size() || ShowsOneToOne(image.size(), fitted.size());
    const QRect target = oneToOne ? QRect(QPoint((all.width() - image.width()) / 2, (all.height() - image.height()) / 2),
                                          image.size())
                                  : fitted;
    const QRect shown = target.intersected(all);
    if (shown.top() > 0) painter.fillRect(0, 0, all.width(), shown.top(), Qt::black);
    if (shown.bottom() < all.bottom())
        painter.fillRect(0, shown.bottom() + 1, all.width(), all.bottom() - shown.bottom(), Qt::black);
    if (shown.left() > 0) painter.fillRect(0, 0, shown.left(), all.height(), Qt::black);
    if (shown.right() < all.right())
        painter.fillRect(shown.right() + 1, 0, all.right() - shown.right(), all.height(), Qt::black);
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
