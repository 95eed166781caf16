// Platform-internal: what the X server and its window manager say of a
// top-level window now.
//
// Qt learns a window's position and frame from the window manager's notices,
// which may come after input that followed a move: the button release that
// ends a drag by the window manager arrives while Qt still has the place from
// before the drag, and a frame changed by the window manager is known to Qt
// only when it next asks. Code that reads a window's place to move it (a
// nudge) needs the server's answer, or the window jumps back.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

namespace platform {

// The client area of a visible top-level window in screen coordinates as
// the X server has it; nothing when the display is no X server (the
// offscreen platform of tests) or the window is not shown.
std::optional<QRect> ServerClientGeometry(QWidget* window);

// The frame the window manager says it put around the window
// (_NET_FRAME_EXTENTS); nothing while it has said none (or off X).
std::optional<QMargins> ServerFrameExtents(QWidget* window);

// Asks the window manager which frame it will put around a window not yet
// mapped (_NET_REQUEST_FRAME_EXTENTS) and waits for the answer, at most
// boundMs; nothing when no answer came (or off X).
std::optional<QMargins> AskFrameExtents(QWidget* window, int boundMs);

// Whether a window manager runs on the display (_NET_SUPPORTING_WM_CHECK on
// the root window); false off X.
bool WindowManagerRunning();

// The X window of a top-level widget, 0 when it has none (yet).
unsigned long ServerWindowId(QWidget* window);

// The window an X event (an xcb_generic_event_t) tells something new of its
// place or frame: mapped, reparented, configured, or its frame extents
// written; 0 for any other event.
unsigned long PlaceNoticeWindow(const void* event);

}  // namespace platform
