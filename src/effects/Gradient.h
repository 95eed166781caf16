// The row-by-row colour ramp of the welcome screen and the transport bar.
#pragma once

#include "platform/Types.h"

class CDC;

// Rows i = 0 .. h - 1 of rect's height, each (0, i, w, i + 1) from the
// context's origin: the ramped channel (0 red, 1 green, 2 blue) runs from
// 255 down towards 3, the others stay at level; any other channel is black.
void FillVerticalGradient(CDC* dc, const RECT* rect, int channel, int level);
