// Answers about the system the program runs on: its own file name, the
// operating-system version (in the terms the product's branches test), and
// the screen metrics.
#pragma once

#include "platform/Types.h"

#include <string>

// The full path of the running program.
std::string GetModuleFileName();

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

// This system answers as a current NT-family system with no service pack,
// so the branches for the newest systems are taken; tests can answer others
// (Seams.h).
BOOL GetVersionExA(OSVERSIONINFOA* info);

// GetSystemMetrics indices.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The rectangle that holds every screen of the display.
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
int GetSystemMetrics(int index);
