// Directory search by pattern, as the product walks the tracks of a disc.
// Names and patterns compare without regard to case, as on the system the
// product was written for; matches come in name order.
#pragma once

#include "platform/Types.h"

inline constexpr HANDLE INVALID_HANDLE_VALUE = kNoHandle;
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr std::size_t MAX_PATH = 260;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    std::uint64_t nFileSize = 0;
    char cFileName[MAX_PATH] = {};
};

// pattern: a folder (drive form "E:\MPEGAV" or a plain path) and a last
// component with * and ? wildcards. INVALID_HANDLE_VALUE when nothing
// matches; GetLastError tells why.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// FALSE at the end (GetLastError() == ERROR_NO_MORE_FILES) or on a bad handle.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);
// The reason of the calling thread's last failed call.
DWORD GetLastError();
