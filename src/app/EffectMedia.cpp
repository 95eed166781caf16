/*
 * Builds media paths under the data and program folders, matching names without regard to case;
 * only the image A path creates its folder.
 */
#include "app/EffectMedia.h"

#include "app/TavrinApp.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

#include <filesystem>
#include <system_error>

std::string DefaultImageAPath() {
    // An existing "Media/Image" of any spelling is the same folder.
    const std::filesystem::path folder = platform::ResolveIgnoringCase(TavrinApp()->GetDataDirectory(), "media/image");
    // A folder that can't be made is only logged, and the path is returned all the same.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) LOG_WARNING("media", "cannot make %s: %s", folder.c_str(), ec.message().c_str());
    return (folder / "defaulta.png").string();
}

std::string ProgramMediaPath(const std::string& relative) {
    return platform::ResolveIgnoringCase(TavrinApp()->GetExeDirectory(), "media/" + relative);
}
