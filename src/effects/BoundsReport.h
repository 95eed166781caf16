// The text that tells which limits of its reported bounds a 3-D output
// passes: one line per limit, minimum x, y, z first, then maximum x, y, z;
// empty when the output stays inside.
#pragma once

#include "platform/dx/DXTypes.h"
#include "platform/rm/D3DRM.h"

#include <string>

std::string BoundsReport(const D3DRMBOX& box, const DXBNDS& bounds);
