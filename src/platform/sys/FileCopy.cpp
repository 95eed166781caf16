/*
 * Copies a file by way of a temporary sibling that is renamed into place once written, and
 * separately resolves a relative path against a folder one component at a time.
 */
#include "platform/sys/DriveMap.h"
#include "platform/sys/Files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

BOOL CopyFile(const char* existing, const char* target, BOOL failIfExists) {
    if (!existing || !target) return FALSE;
    std::error_code ec;
    if (failIfExists && fs::exists(target, ec)) return FALSE;
    std::ifstream in(existing, std::ios::binary);
    if (!in) return FALSE;
    // Beside the target, so the final rename stays within one file system.
    static std::minstd_rand generator{std::random_device{}()};
    std::ostringstream name;
    // The random suffix keeps the partial copy apart from the target, so an existing target stays
    // intact until the rename.
    name << target << "." << std::hex << generator() << ".part";
    const std::string temp = name.str();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // An empty source copies nothing (and reading it would count as failing).
        const bool empty = in.peek() == std::ifstream::traits_type::eof();
        if (!out || (!empty && !(out << in.rdbuf())) || !out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return FALSE;
        }
    }
    // The inner block has already closed the stream here. The rename replaces an existing target
    // in one step; if it fails, the temporary is removed.
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return FALSE;
    }
    return TRUE;
}

namespace platform {
std::string ResolveIgnoringCase(const std::string& folder, const std::string& relative) {
    fs::path p = folder;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Skipping empty parts makes "a//b" resolve as "a", then "b".
        if (!part.empty()) p = ResolveComponent(p, part);
    }
    return p.string();
}
}  // namespace platform
