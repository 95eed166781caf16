#include "app/VcdDrives.h"

#include "platform/sys/Drives.h"

BOOL ScanForVcd(VcdScan& scan) {
    // The lowest bit of the mask stands for D: after the shift; absent
    // letters in between are tried and simply fail.
    DWORD mask = GetLogicalDrives() >> 3;
    char letter = 'D';
    for (;;) {
        const std::string pattern = std::string(1, letter) + ":\\MPEGAV\\*.dat";
        const HANDLE search = FindFirstFileA(pattern.c_str(), &scan.first);
        mask >>= 1;
        if (search != INVALID_HANDLE_VALUE) {
            scan.letter = letter;
            scan.search = search;
            return TRUE;
        }
        ++letter;
        if (mask == 0 || letter > 'Z') return FALSE;
    }
}

std::string VcdTrackFolder(char letter) { return platform::NativePath(std::string(1, letter) + ":\\MPEGAV"); }

std::string VcdTrackLocation(char letter, const std::string& fileName) {
    return platform::NativePath(std::string(1, letter) + ":\\MPEGAV\\" + fileName);
}
