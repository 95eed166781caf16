#include "platform/afx/MiniFrame.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

MiniFrameWidget::MiniFrameWidget(QWidget* owner) : WndWidget(owner) {
    // A splash-type window is the one kind that window managers offer only
    // to move (no close, no minimise, no maximise, no decorations).
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    caption.setBold(true);
    setFont(caption);
    if (owner) owner->installEventFilter(this);
}

void MiniFrameWidget::setVisible(bool visible) {
    QWidget* owner = parentWidget();
    m_showWithOwner = visible && owner && !owner->isVisible();
    WndWidget::setVisible(visible && !m_showWithOwner);
}

bool MiniFrameWidget::eventFilter(QObject* watched, QEvent* e) {
    // The owner's show notice comes before its window is mapped: the frame
    // is mapped after it, so the window manager meets the owner first.
    if (watched == parentWidget() && e->type() == QEvent::Show && m_showWithOwner) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_showWithOwner) return;
                m_showWithOwner = false;
                WndWidget::setVisible(true);
            },
            Qt::QueuedConnection);
    }
    return WndWidget::eventFilter(watched, e);
}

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
        m_grab = at;
        activateWindow();
        return true;
    case QEvent::MouseMove:
        if (!m_dragging) return false;
        // The window's frame is itself: its position is the caption's corner.
        move(m->globalPosition().toPoint() - m_grab);
        return true;
    default:
        if (!m_dragging || m->button() != Qt::LeftButton) return false;
        m_dragging = false;
        return true;
    }
}

void MiniFrameWidget::paintEvent(QPaintEvent* e) {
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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform
