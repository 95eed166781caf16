// Drive letters: on this system the letters D: upward name mounted optical
// and removable media, so the product can look for a disc the way it would
// on a system with drives. The assignment is stable for a given set of
// mounts, and POMREL_DRIVES ("E=/path/to/root;F=/other") replaces it.
#pragma once

#include "platform/Types.h"

#include <string>

// Bit n set when the drive with letter 'A' + n is present.
DWORD GetLogicalDrives();

namespace platform {
// The folder that stands for the drive letter, or empty when absent.
std::string DriveRoot(char letter);
// A path in drive form ("E:\MPEGAV\AVSEQ01.DAT", any case) as the real,
// openable path, each component matched without regard to case; a path not
// in drive form comes back unchanged. Empty when the drive is absent.
std::string NativePath(const std::string& path);
}  // namespace platform
