// Platform-internal: a view under a modal window still sees the mouse move
// over it (with the buttons and modifier keys held), so that a workbench
// shown in the view can be looked at from other angles while the modal
// control sheet is open. Clicks, the wheel and keys stay blocked, so no
// command of the frame can run. Never included by the product.
#pragma once

namespace platform {
// Installs the routing once; idempotent. Works on the X11 platform, where
// the blocked window's pointer events are taken before the toolkit drops
// them; elsewhere it does nothing.
void RouteMouseUnderModal();
}  // namespace platform
