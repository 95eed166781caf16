/*
 * Draws a caption strip over the top of a frameless window and moves the window when the strip is
 * dragged with the left button. Mouse events go to HandleCaptionMouse first, and those it doesn't
 * take go on to WndWidget. CaptionHeight decides both where a drag can start and what paintEvent
 * fills, so the two stay in step.
 */
#include "platform/afx/MiniFrame.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

MiniFrameWidget::MiniFrameWidget(QWidget* owner) : WndWidget(owner) {
    // A splash-type window is the one kind that window managers offer only
    // to move (no close, no minimise, no maximise, no decorations).
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Set on the widget itself, because CaptionHeight and paintEvent both measure with font().
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setBold(true);
    setFont(caption);
}

// A font 14 pixels high gives a strip of 18, rows 0 to 17.
int MiniFrameWidget::CaptionHeight() const { return QFontMetrics(font()).height() + 4; }

bool MiniFrameWidget::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        update(0, 0, width(), CaptionHeight());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (HandleCaptionMouse(e)) return true;
        break;
    default: break;
    }
    return WndWidget::event(e);
}

bool MiniFrameWidget::HandleCaptionMouse(QEvent* e) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint at = m->position().toPoint();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m->button() != Qt::LeftButton || at.y() >= CaptionHeight()) return false;
        m_dragging = true;
        // This point stays under the pointer: with a grab at (10, 5), a pointer at (300, 200) puts
        // the window at (290, 195).
        m_grab = at;
        activateWindow();
        return true;
    case QEvent::MouseMove:
        if (!m_dragging) return false;
        // The window's frame is itself: its position is the caption's corner.
        move(m->globalPosition().toPoint() - m_grab);
        return true;
    default:
        // Releasing another button doesn't end the drag.
        if (!m_dragging || m->button() != Qt::LeftButton) return false;
        m_dragging = false;
        return true;
    }
}

void MiniFrameWidget::paintEvent(QPaintEvent* e) {
    // The base paints first, so the strip and border end up on top.
    WndWidget::paintEvent(e);
    QPainter painter(this);
    const QRect strip(0, 0, width(), CaptionHeight());
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(strip, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    const QRect text = strip.adjusted(3, 0, -3, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(windowTitle(), Qt::ElideRight, text.width()));
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one past the rectangle's size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform
