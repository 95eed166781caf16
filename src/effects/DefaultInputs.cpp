#include "effects/DefaultInputs.h"

#include "app/TavrinApp.h"
#include "platform/sys/FindFile.h"

#include <algorithm>

namespace {

// The entry of folder named like name, or name itself when there is none.
std::string OnDisk(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "/" + name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return name;
    FindClose(search);
    return found.cFileName;
}

}  // namespace

std::string PathIgnoringCase(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, end - start);
        // Wildcards in a part would match other names: such a part stays as written.
        if (!part.empty())
            path += "/" + (part.find_first_of("*?") == std::string::npos ? OnDisk(path, part) : part);
        start = end + 1;
    }
    return path;
}

DefaultInputPaths FindDefaultInputs() {
    const CTavrinApp* app = TavrinApp();
    const std::string exe = app->GetExeDirectory();
    DefaultInputPaths paths;
    paths.imageA = PathIgnoringCase(app->GetDataDirectory(), "media/image/defaulta.png");
    paths.imageB = PathIgnoringCase(exe, "media/image/defaultb.png");
    paths.meshA = PathIgnoringCase(exe, "media/geometry/defaulta.x");
    paths.meshB = PathIgnoringCase(exe, "media/geometry/defaultb.x");
    return paths;
}
