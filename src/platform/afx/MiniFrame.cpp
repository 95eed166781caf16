/*
 * Draws and drags a frameless window with its own caption strip, and holds back its showing while
 * its owner is hidden. Painting and mouse hit-testing both take the strip from one layout, worked
 * out afresh from the title, width and DPI, so they agree on its height. Mouse events go to the
 * drag handler first and reach the base class only when it declines them. A show request made too
 * early is remembered and carried out from a queued call after the owner's show event.
 */
#include "platform/afx/MiniFrame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {
constexpr qreal kCaptionPoints = 8;
constexpr int kSmallestCaptionPixels = 9;
constexpr int kCaptionPadding = 2;  // left and right of the text
constexpr int kCaptionLeading = 4;  // above and below it, together
}  // namespace

CaptionLayout LayOutCaption(const QString& title, int width, int logicalDpi) {
    CaptionLayout layout;
    QFont font = QApplication::font();
    font.setBold(true);
    font.setStretch(QFont::SemiCondensed);
    // Points become pixels at 72 to the inch: at 96 DPI, 8 * 96 / 72 = 10.67 rounds to 11.
    const int full = std::max(kSmallestCaptionPixels, qRound(kCaptionPoints * logicalDpi / 72.0));
    font.setPixelSize(full);
    layout.height = QFontMetrics(font).height() + kCaptionLeading;
    layout.text = QRect(kCaptionPadding, 0, std::max(0, width - 2 * kCaptionPadding), layout.height);
    auto fits = [&](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(title) <= layout.text.width();
    };
    // fits() leaves the size it tried set on font, so the loop ends with the chosen size in place.
    // From 11 it tries 10, then 9, and stops there even if the title is still too wide.
    for (int pixels = full; !fits(pixels) && pixels > kSmallestCaptionPixels;) --pixels;
    layout.font = font;
    layout.shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, layout.text.width());
    return layout;
}

MiniFrameWidget::MiniFrameWidget(QWidget* owner) : WndWidget(owner) {
    // A splash-type window is the one kind that window managers offer only
    // to move (no close, no minimise, no maximise, no decorations).
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (owner) owner->installEventFilter(this);
}

void MiniFrameWidget::setVisible(bool visible) {
    QWidget* owner = parentWidget();
    // Hiding clears the flag too, which cancels a show still waiting for the owner.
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
                // A hide may have come between the queuing and this call; the frame must then stay
                // hidden.
                if (!m_showWithOwner) return;
                m_showWithOwner = false;
                WndWidget::setVisible(true);
            },
            Qt::QueuedConnection);
    }
    return WndWidget::eventFilter(watched, e);
}

CaptionLayout MiniFrameWidget::Caption() const { return LayOutCaption(windowTitle(), width(), logicalDpiX()); }

int MiniFrameWidget::CaptionHeight() const { return Caption().height; }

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
        // Taken at (30,5), with the pointer later at (430,305) on the screen, the window goes to
        // (400,300).
        m_grab = at;
        activateWindow();
        return true;
    case QEvent::MouseMove:
        // The pointer's height is not tested here, so a drag goes on when it leaves the strip.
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
    const CaptionLayout caption = Caption();
    const QRect strip(0, 0, width(), caption.height);
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(strip, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.setFont(caption.font);
    painter.drawText(caption.text, Qt::AlignVCenter | Qt::AlignLeft, caption.shown);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep it inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform
