// The millisecond clock and sleeping, as the effects animation paces itself.
#pragma once

#include "platform/Types.h"

// Milliseconds on a steady clock from an arbitrary start; wraps around after
// about 49.7 days, so callers subtract as unsigned 32-bit numbers.
DWORD timeGetTime();
// Blocks the calling thread for about milliseconds; handles nothing meanwhile.
void Sleep(DWORD milliseconds);
