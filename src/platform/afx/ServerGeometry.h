// Platform-internal: where the display server has a top-level window now.
//
// Qt learns a window's position from the window manager's notices, which may
// come after input that followed a move: the button release that ends a
// drag by the window manager arrives while Qt still has the place from
// before the drag. Code that reads a window's place to move it (a nudge)
// needs the server's answer, or the window jumps back.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace platform {

// The outer rectangle (frame included) of a visible top-level window in
// screen coordinates as the X server has it; nothing when the display is no
// X server (the offscreen platform of tests) or the window is not shown.
std::optional<QRect> ServerFrameGeometry(QWidget* window);

}  // namespace platform
