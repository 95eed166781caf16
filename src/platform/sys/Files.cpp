#include "platform/sys/Files.h"

#include <sys/stat.h>

DWORD GetFileAttributesA(const char* name) {
    if (!name || !*name) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(name, &st) != 0) return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

SplitPath SplitPathName(const std::string& path) {
    SplitPath parts;
    const auto slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash != std::string::npos) parts.directory = path.substr(0, slash + 1);
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}
