// The control file fed with arbitrary bytes: every key the player reads is
// looked up the way start-up does, and its value converted as start-up
// converts it. Whatever the bytes, nothing may crash or hang, a value is
// always cut to the buffer and terminated, and a second read of the same
// unchanged file gives the same answer.
#include "platform/sys/Numbers.h"
#include "platform/sys/PrivateProfile.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct Key {
    const char* section;
    const char* key;
    const char* defaultText;
    bool number;
};

// The keys start-up reads, in its order, and a few the file may not hold.
constexpr Key kKeys[] = {
    {"control", "keyboard", "enable", false}, {"control", "vbar", "enable", false},
    {"control", "autoexit", "false", false},  {"control", "statusbar", "show", false},
    {"control", "fixed", "true", false},      {"vbar", "orgx", "400", true},
    {"vbar", "orgy", "320", true},            {"window", "mode", "normal", false},
    {"window", "width", "420", true},         {"window", "height", "300", true},
    {"window", "orgx", "0", true},            {"window", "orgy", "0", true},
    {"media", "loop", "none", false},         {"media", "rate", "1.0", true},
    {"audio", "volume", "-1000", true},       {"audio", "balance", "0", true},
    {"audio", "mute", "false", false},        {"", "", "  padded  ", false},
    {"CONTROL", "KEYBOARD", nullptr, false},
};

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::string& FilePath() {
    static const std::string path = [] {
        // Memory-backed when possible: the file is rewritten for every input.
        char shm[] = "/dev/shm/pomrel-fuzz-control-XXXXXX";
        char tmp[] = "/tmp/pomrel-fuzz-control-XXXXXX";
        char* folder = mkdtemp(shm);
        if (!folder) folder = mkdtemp(tmp);
        Check(folder != nullptr);
        return std::string(folder) + "/setup.ini";
    }();
    return path;
}

std::string Read(const Key& k, DWORD size) {
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    const DWORD copied = GetPrivateProfileStringA(k.section, k.key, k.defaultText, buffer, size, FilePath().c_str());
    Check(copied < size);
    Check(buffer[copied] == '\0');
    Check(std::strlen(buffer) == copied);
    if (size < sizeof buffer) Check(buffer[size] == '#');
    return std::string(buffer, copied);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const Key& k : kKeys) {
        const std::string value = Read(k, 256);
        Check(Read(k, 256) == value);
        Check(Read(k, 5) == value.substr(0, 4));
        if (k.number) {
            (void)platform::ParseDecimalInt(value);
            Check(std::isfinite(platform::ParseDecimalDouble(value)));
        }
    }
    return 0;
}
