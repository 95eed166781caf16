// Whatever the bytes, loading must not crash or hang, must keep what it read
// (what it saves loads again without complaint and saves back the same), and
// must not lose the original (a damaged file is kept as "<path>.bak").
#include "platform/afx/MessageBox.h"
#include "playlist/Diction.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

fs::path& FuzzFolder() {
    static fs::path folder;
    return folder;
}

void RemoveFuzzFolder() {
    std::error_code ec;
    fs::remove_all(FuzzFolder(), ec);
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        // Memory-backed when possible: every input is saved twice, and each
        // save syncs the file and its folder to the disk.
        std::error_code shm;
        const fs::path base = fs::is_directory("/dev/shm", shm) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path d = base / ("pomrel-playlist-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        FuzzFolder() = d;
        std::atexit(RemoveFuzzFolder);
        static const platform::ScopedSeams seams({.messageBox = [](const platform::MessageBoxRequest&) { return IDOK; }});
        return d;
    }();
    const fs::path path = dir / "_playlist.plt";
    const fs::path backup = dir / "_playlist.plt.bak";
    std::error_code ec;
    fs::remove(backup, ec);
    const std::string original(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << original; }

    CDiction first;
    Check(first.Load(path.string()));
    const bool damaged = !first.LastError().empty();
    Check(first.Save(path.string()));
    if (damaged) Check(ReadAll(backup) == original);
    const std::string saved = ReadAll(path);

    CDiction second;
    Check(second.Load(path.string()));
    Check(second.LastError().empty());
    Check(second.Save(path.string()));
    Check(ReadAll(path) == saved);
    return 0;
}
