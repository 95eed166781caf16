// Platform-internal: the small window a floating control bar lives in.
//
// It draws its own slim caption (the window text: the transport bar shows the
// play time there) and moves when the caption is dragged. The window manager
// gives it no frame, and is asked to offer nothing but moving it: the bar's
// frame has no close box (the only floating bar has no system menu), and a
// window manager's close would only hide a bar the frame shows again. Any
// window manager, or none, moves it the same way.
//
// It stays above its owner: the window manager keeps a window above the one
// it is transient for only when that one was already managed when the
// window came, so a frame asked to show before its owner waits for it.
#pragma once

#include "platform/afx/WndImpl.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

namespace platform {

// The caption strip of a floating frame as wide as width, at a number of
// logical pixels per inch: a small tool-window caption font (8 points, bold,
// narrow), drawn smaller when the text would not fit whole, down to a size
// still read at a glance; only a text too long even then is cut, with an
// ellipsis.
struct CaptionLayout {
    QFont font;     // what the text is drawn in
    QRect text;     // where, in the frame's coordinates
    QString shown;  // the text as drawn
    int height = 0; // of the strip: from the full-sized font, whatever the text
};
CaptionLayout LayOutCaption(const QString& title, int width, int logicalDpi);

class MiniFrameWidget : public WndWidget {
public:
    explicit MiniFrameWidget(QWidget* owner);

    // Height of the caption strip above the client area.
    int CaptionHeight() const;
    // The strip as it is drawn now.
    CaptionLayout Caption() const;

    // Shown, or waiting for its owner to be shown.
    bool IsShownOrWaiting() const { return isVisible() || m_showWithOwner; }
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool HandleCaptionMouse(QEvent* e);
    bool eventFilter(QObject* watched, QEvent* e) override;

    bool m_dragging = false;
    QPoint m_grab;  // where in the window the caption was taken
    // Asked to show while the owner was hidden: shown with the owner.
    bool m_showWithOwner = false;
};

}  // namespace platform
