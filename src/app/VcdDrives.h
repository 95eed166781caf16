// The Video CD drive scan: the first drive from D: upward that holds
// MPEGAV\*.dat. Shared by "Open VCD" and "Play vcd".
#pragma once

#include "platform/sys/FindFile.h"

#include <string>

struct VcdScan {
    char letter = 0;
    // The first track file, as the open search returned it.
    WIN32_FIND_DATAA first;
    // Still open: the caller walks the remaining tracks and closes it.
    HANDLE search = INVALID_HANDLE_VALUE;
};

// TRUE with the disc's letter, first track and open search; FALSE when no
// drive from D: up to the highest present letter holds one.
BOOL ScanForVcd(VcdScan& scan);

// The track folder of the disc in drive letter, and a track in it, as real
// openable paths.
std::string VcdTrackFolder(char letter);
std::string VcdTrackLocation(char letter, const std::string& fileName);
