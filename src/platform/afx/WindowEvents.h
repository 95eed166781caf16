// Events of the program's windows and paints for whoever watches the event
// stream (platform/sys/Events.h, docs/EVENTS.md): "shown" once a top-level
// window is on the screen and painted, "hidden" when it leaves it, each with
// the window's X id and its role; and events that must wait until what is
// being painted has reached the display server, so that a watcher who takes
// a screenshot on them sees the picture they speak of.
#pragma once

#include <string>

namespace platform {

// Starts watching the top-level windows; does nothing when nobody watches.
void WatchWindowsForEvents();

// Posts the event once the paint under way (or the next one, outside a
// paint) has been handed to the display server.
void PostEventWhenPainted(std::string kind, std::string detail);

// A repaint done at once (UpdateWindow) has been handed to the server: the
// events it asked for go now, not when the run loop next comes round, which
// a loop that paints frame after frame (an animation) would put off.
void FlushPaintedEvents();

}  // namespace platform
