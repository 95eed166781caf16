// Platform-internal: how a blit onto the screen surface reaches a window.
// Never included by the product.
#pragma once

#include "platform/Types.h"

namespace platform {

// Copies the colour values of source (0xAARRGGBB rows, pitch bytes apart) from
// sourceRect onto screenRect (screen coordinates, stretched when the sizes
// differ), limited to where window shows on the screen. During the window's
// paint the pixels are drawn at once; otherwise they are kept and shown at
// the start of its next paint, which is asked for. False when the window no
// longer exists.
bool BlitToWindow(HWND window, const RECT& screenRect, const BYTE* source, LONG pitch, SIZE size,
                  const RECT& sourceRect);

}  // namespace platform
