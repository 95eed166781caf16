#include "platform/media/ToolkitOutput.h"

#include "platform/media/FrameStore.h"
#include "platform/sys/Log.h"

#include <QMetaObject>
#include <QPainter>
#include <QWidget>

namespace platform::media {

std::shared_ptr<VideoOutput> ToolkitOutput::Open(QWidget& view, std::string*) {
    // The view stays a native window if it was one: the toolkit paints
    // native windows as well as any.
    view.setAttribute(Qt::WA_PaintOnScreen, false);
    view.update();
    return std::make_shared<ToolkitOutput>(view);
}

bool ToolkitOutput::Reconfigure(const OutputPlace& place, std::string*) {
    std::lock_guard lock(m_lock);
    m_size = place.size;
    m_inTopLevel = place.inTopLevel;
    return true;
}

PutResult ToolkitOutput::Put(const Picture&, std::string*) {
    std::lock_guard lock(m_lock);
    if (!m_view) return PutResult::Skipped;
    // Repaints asked for before the last is done are merged into one by the
    // toolkit, which then paints the newest picture.
    QWidget* view = m_view;
    QMetaObject::invokeMethod(view, [view] { view->update(); }, Qt::QueuedConnection);
    return PutResult::Pending;
}

PutResult ToolkitOutput::Expose(const Picture& latest, std::string*) {
    QWidget* view = nullptr;
    QSize size;
    QPoint inTopLevel;
    {
        std::lock_guard lock(m_lock);
        view = m_view;
        size = m_size;
        inTopLevel = m_inTopLevel;
    }
    if (!view) return PutResult::Skipped;
    QPainter painter(view);
    const QRect target = PaintPicture(painter, size, latest);
    if (target.isEmpty()) return PutResult::Skipped;
    if (target != m_painted) {
        m_painted = target;
        LOG_DEBUG("media", "picture %dx%d at %d,%d in the window, from a %dx%d frame", target.width(), target.height(),
                  target.x() + inTopLevel.x(), target.y() + inTopLevel.y(), latest.image.width(),
                  latest.image.height());
    }
    return PutResult::Shown;
}

void ToolkitOutput::Close() {
    std::lock_guard lock(m_lock);
    m_view = nullptr;
}

QRect PaintPicture(QPainter& painter, const QSize& view, const Picture& picture) {
    // Device pixels throughout: on a scaled screen the painter's own scale is
    // undone, so that each pixel of a picture made at the device's size is
    // one pixel on the screen.
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.scale(1 / ratio, 1 / ratio);
    const QRect all(QPoint(), view);
    const QRect target = PictureTarget(all, picture.image.size(), picture.aspect);
    for (const QRect& bar : BarsAround(all, target.intersected(all))) painter.fillRect(bar, Qt::black);
    if (target.isEmpty()) {
        // Black all over: no picture yet.
    } else if (target.size() == picture.image.size()) {
        // Near the fitted size the picture is drawn pixel for pixel, centred,
        // whatever the view cuts off; see kOneToOneSlack.
        painter.drawImage(target.topLeft(), picture.image);
    } else {
        // A picture made for another size: the first one before the view was
        // known, or a paused one after a resize. Rare, so Qt's smooth filter
        // is affordable here.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture.image);
    }
    painter.restore();
    return target;
}

}  // namespace platform::media
