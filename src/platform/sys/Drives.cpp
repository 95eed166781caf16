/*
 * Maps drive letters to folders and turns drive-form paths into native ones. CurrentDriveMap takes
 * the letters from an environment variable or, when that is unset or empty, from mounted discs and
 * the desktop's media folders. NativePath splits a path, looks up its root and resolves the parts
 * one by one without regard to case. The map is rebuilt on each call, so a newly mounted disc
 * shows up at the next lookup.
 */
#include "platform/sys/Drives.h"

#include "platform/sys/DriveMap.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {
namespace {

// /proc/mounts writes blanks and the like in mount points as \ooo.
std::string UnescapeMountPoint(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash needs three more characters after it to count as an escape: "My\040Disc"
        // becomes "My Disc", since octal 040 is 32, the blank.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::vector<std::string> DiscMounts() {
    std::vector<std::string> roots;
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        if (type == "iso9660" || type == "udf") roots.push_back(UnescapeMountPoint(point));
    }
    return roots;
}

// Folders two levels below base (the desktop mounts media as base/user/label).
std::vector<std::string> UserMedia(const fs::path& base) {
    std::vector<std::string> roots;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable base yield an empty list instead of an
    // exception.
    for (const auto& user : fs::directory_iterator(base, ec)) {
        std::error_code inner;
        if (!user.is_directory(inner)) continue;
        std::vector<std::string> here;
        for (const auto& medium : fs::directory_iterator(user.path(), inner)) {
            std::error_code dirEc;
            if (medium.is_directory(dirEc)) here.push_back(medium.path().string());
        }
        // Directory order is unspecified; sorting keeps the letters given to one user's media
        // steady between calls.
        std::sort(here.begin(), here.end());
        roots.insert(roots.end(), here.begin(), here.end());
    }
    return roots;
}

}  // namespace

DriveMap CurrentDriveMap() {
    DriveMap map;
    // C: stands for the system's own root, as the drive every system has.
    map['C'] = "/";
    // A non-empty variable replaces the search for discs altogether. "e=/mnt/disc;F=/srv/f" gives
    // E and F beside C; an entry for C overrides the root, and the last entry for a letter wins.
    if (const char* mapping = std::getenv("POMREL_DRIVES"); mapping && *mapping) {
        std::string entry;
        std::istringstream entries(mapping);
        while (std::getline(entries, entry, ';')) {
            const auto eq = entry.find('=');
            if (eq != 1) continue;  // not "L=/path": ignored, as an unknown letter would be
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
            if (letter < 'A' || letter > 'Z') continue;
            map[letter] = entry.substr(2);
        }
        return map;
    }
    std::vector<std::string> roots = DiscMounts();
    for (const char* base : {"/media", "/run/media"}) {
        for (std::string& r : UserMedia(base)) roots.push_back(std::move(r));
    }
    // Discs come first, then media folders, from D up to Z; roots beyond those 23 letters get
    // none.
    char letter = 'D';
    std::vector<std::string> seen;
    for (const std::string& root : roots) {
        if (letter > 'Z') break;
        // A disc mounted under a media folder turns up in both searches and must take only one
        // letter.
        if (std::find(seen.begin(), seen.end(), root) != seen.end()) continue;
        seen.push_back(root);
        map[letter++] = root;
    }
    return map;
}

std::string DriveRoot(char letter) {
    const DriveMap map = CurrentDriveMap();
    const auto it = map.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    return it == map.end() ? std::string() : it->second;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool SplitDriveForm(const std::string& path, std::string& root, std::vector<std::string>& parts) {
    if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
    root = DriveRoot(path[0]);
    parts.clear();
    std::string part;
    // Runs one step past the last character so that the final part is stored without a trailing
    // separator. Empty parts are dropped, so doubled separators do no harm.
    for (std::size_t i = 2; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(path[i]);
        }
    }
    return true;
}

fs::path ResolveComponent(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // An exact match wins over one that differs in case. When nothing matches, the name is
    // returned as given, so a path to a file yet to be created still works.
    if (fs::exists(folder / name, ec)) return folder / name;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (SameNameIgnoringCase(entry.path().filename().string(), name)) return entry.path();
    }
    return folder / name;
}

// Paths not in drive form come back unchanged, and an unmapped letter gives an empty string. With
// E at /mnt/disc holding a folder Data, "e:\DATA\a.txt" becomes /mnt/disc/Data/a.txt.
std::string NativePath(const std::string& path) {
    std::string root;
    std::vector<std::string> parts;
    if (!SplitDriveForm(path, root, parts)) return path;
    if (root.empty()) return std::string();
    fs::path p = root;
    for (const std::string& part : parts) p = ResolveComponent(p, part);
    return p.string();
}

}  // namespace platform

DWORD GetLogicalDrives() {
    DWORD mask = 0;
    // Bit 0 is A, so C and D alone give 4 + 8 = 12.
    for (const auto& [letter, root] : platform::CurrentDriveMap()) mask |= DWORD{1} << (letter - 'A');
    return mask;
}
