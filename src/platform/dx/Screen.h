// The screen as a DirectDraw surface, and the clipper that ties it to a
// window. Platform-internal.
#pragma once

#include "platform/dx/DDraw.h"

namespace dx {
HRESULT CreateClipper(IDirectDrawClipper** clipper);
HRESULT CreatePrimarySurface(IDirectDrawSurface** surface);
}  // namespace dx
