/*
 * Lists a folder's entries that match a wildcard pattern, through handles. FindFirstFileA reads
 * the whole folder at once, sorts the matches and stores them under a new handle, so FindNextFileA
 * merely steps through that snapshot and does not see later changes on disk. The stored searches
 * are shared between threads under one lock, while the error code is kept per thread. A search
 * holds its memory until FindClose is called.
 */
#include "platform/sys/FindFile.h"

#include "platform/sys/DriveMap.h"
#include "platform/sys/Files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Found {
    std::string name;
    DWORD attributes;
    std::uint64_t size;
};

struct Search {
    std::vector<Found> found;
    std::size_t next = 0;
};

// Handles are small numbers of our own; they are never file descriptors and
// never waited on.
std::mutex g_lock;
// The map owns each search's results; FindClose erases the entry, after which its handle is
// refused as invalid.
std::map<HANDLE, Search> g_searches;
HANDLE g_nextHandle = 1;
thread_local DWORD g_lastError = ERROR_SUCCESS;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// * and ? wildcards; letters compare without case.
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    // A star tries each remaining tail of the name, the empty one included. "*.DAT" against
    // "a.dat" fails at "a.dat", then succeeds at ".dat". The dot is an ordinary character, so
    // "*.*" does not match a name without one.
    if (*pattern == '*') {
        for (const char* rest = name;; ++rest) {
            if (Matches(pattern + 1, rest)) return true;
            if (*rest == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    if (*pattern != '?' && Lower(*pattern) != Lower(*name)) return false;
    return Matches(pattern + 1, name + 1);
}

void Fill(const Found& f, WIN32_FIND_DATAA* data) {
    data->dwFileAttributes = f.attributes;
    data->nFileSize = f.size;
    std::memset(data->cFileName, 0, sizeof data->cFileName);
    // Copies at most MAX_PATH - 1 bytes, so the zeroed buffer keeps its terminator and a longer
    // name is cut.
    std::strncpy(data->cFileName, f.name.c_str(), sizeof data->cFileName - 1);
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    const std::string text = pattern ? pattern : "";
    fs::path folder;
    std::string last;
    std::string root;
    std::vector<std::string> parts;
    // In drive form the last component is the pattern, and the ones before it are resolved without
    // regard to case. A plain path's folder is used as spelled.
    if (platform::SplitDriveForm(text, root, parts)) {
        if (root.empty() || parts.empty()) {
            g_lastError = ERROR_PATH_NOT_FOUND;
            return INVALID_HANDLE_VALUE;
        }
        last = parts.back();
        parts.pop_back();
        folder = root;
        for (const std::string& part : parts) folder = platform::ResolveComponent(folder, part);
    } else {
        const auto cut = text.find_last_of("/\\");
        folder = cut == std::string::npos ? fs::path(".") : fs::path(text.substr(0, cut + 1));
        last = cut == std::string::npos ? text : text.substr(cut + 1);
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        g_lastError = ERROR_PATH_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    Search search;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!Matches(last.c_str(), name.c_str())) continue;
        std::error_code e2;
        const bool dir = entry.is_directory(e2);
        const std::uint64_t size = dir ? 0 : entry.file_size(e2);
        // An entry whose size cannot be read is still listed, with size 0.
        search.found.push_back({name, dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, e2 ? 0 : size});
    }
    if (search.found.empty()) {
        g_lastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    // Disc and desktop file systems of the original system list folders in
    // name order; a Linux folder lists in storage order, so sort to match.
    std::sort(search.found.begin(), search.found.end(), [](const Found& a, const Found& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) { return Lower(x) < Lower(y); });
    });
    Fill(search.found[0], data);
    // Entry 0 has just been handed out, so FindNextFileA starts at 1.
    search.next = 1;
    std::lock_guard<std::mutex> hold(g_lock);
    const HANDLE handle = g_nextHandle++;
    g_searches.emplace(handle, std::move(search));
    g_lastError = ERROR_SUCCESS;
    return handle;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = g_searches.find(handle);
    if (it == g_searches.end()) {
        g_lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    Search& s = it->second;
    // The position stays at the end, so further calls keep reporting ERROR_NO_MORE_FILES until the
    // handle is closed.
    if (s.next >= s.found.size()) {
        g_lastError = ERROR_NO_MORE_FILES;
        return FALSE;
    }
    Fill(s.found[s.next++], data);
    g_lastError = ERROR_SUCCESS;
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_searches.erase(handle) == 0) {
        g_lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}

DWORD GetLastError() { return g_lastError; }
