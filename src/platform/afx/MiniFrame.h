// Platform-internal: the small window a floating control bar lives in.
//
// It draws its own slim caption (the window text: the transport bar shows the
// play time there) and moves when the caption is dragged. The window manager
// gives it no frame, and is asked to offer nothing but moving it: the bar's
// frame has no close box (the only floating bar has no system menu), and a
// window manager's close would only hide a bar the frame shows again. Any
// window manager, or none, moves it the same way.
#pragma once

#include "platform/afx/WndImpl.h"

#include <QPoint>

namespace platform {

class MiniFrameWidget : public WndWidget {
public:
    explicit MiniFrameWidget(QWidget* owner);

    // Height of the caption strip above the client area.
    int CaptionHeight() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool HandleCaptionMouse(QEvent* e);

    bool m_dragging = false;
    QPoint m_grab;  // where in the window the caption was taken
};

}  // namespace platform
