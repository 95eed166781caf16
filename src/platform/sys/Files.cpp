/*
 * Answers questions about file names and decides where the program's files live. Attributes and
 * name splitting stand alone, while the three platform functions choose paths. RuntimeFilePath
 * prefers a writable file beside the program and otherwise relies on RuntimeFileFolder, which may
 * create the per-user folder. FindReadOnlyFile only looks and creates nothing.
 */
#include "platform/sys/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

DWORD GetFileAttributesA(const char* name) {
    if (!name || !*name) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
    // absent.
    if (::stat(name, &st) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

SplitPath SplitPathName(const std::string& path) {
    SplitPath parts;
    const auto slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash != std::string::npos) parts.directory = path.substr(0, slash + 1);
    const auto dot = file.rfind('.');
    // A dot in first place starts a hidden name, not an extension: ".profile" is all name, while
    // "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz".
    if (dot == std::string::npos || dot == 0) {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

namespace platform {

std::string RuntimeFileFolder(const std::string& programFolder) {
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is passed over in favour of HOME, so the data folder does not
    // depend on the current folder.
    if (data && *data == '/') {
        base = data;
    } else if (home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    const std::filesystem::path folder = base / "pomrel";
    std::error_code error;
    // A folder that already exists is no error here; the access check then tells whether it can be
    // written.
    std::filesystem::create_directories(folder, error);
    if (error || ::access(folder.c_str(), W_OK) != 0) return {};
    return folder.string();
}

std::string RuntimeFilePath(const std::string& programFolder, const std::string& name) {
    if (!programFolder.empty()) {
        const std::filesystem::path beside = std::filesystem::path(programFolder) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(beside, error) && ::access(beside.c_str(), W_OK) == 0) {
            return beside.string();
        }
    }
    const std::string folder = RuntimeFileFolder(programFolder);
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / name).string();
}

std::string FindReadOnlyFile(const std::string& name, const std::string& programFolder) {
    std::error_code error;
    if (name.empty() || std::filesystem::exists(name, error)) return name;
    std::vector<std::filesystem::path> folders;
    if (!programFolder.empty()) folders.emplace_back(programFolder);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // A missing ':' gives npos, which min cuts to the list's length. For "/a:/b" start runs 0, 3,
    // 6, and 6 exceeds the size of 5, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        // Relative entries are ignored, as the base directory rule says.
        if (!dir.empty() && dir[0] == '/') folders.push_back(std::filesystem::path(dir) / "pomrel-player-xp");
        start = end + 1;
    }
    // The program's folder was pushed first, so it wins over the data folders, which follow in
    // list order.
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path candidate = folder / name;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
    return name;
}

}  // namespace platform
