#include "platform/sys/PrivateProfile.h"

#include "platform/sys/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxProfileBytes = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The file's text, read once per change of the file and never more than an
// initialisation file can sensibly hold: a device that never ends or a huge
// file costs one bounded read, and the keys of one start-up share it.
// Nothing when the file cannot be opened.
std::shared_ptr<const std::string> ProfileText(const char* fileName) {
    struct Cached {
        std::string name;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        std::shared_ptr<const std::string> text;
    };
    static std::mutex lock;
    static Cached cached;

    // Non-blocking, so a pipe without a writer reads as empty instead of
    // holding the caller for ever.
    const int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A file changed within the clock's granularity of now could change
    // again without its time stamp moving: such a file is not kept.
    const bool settled = regular && time(nullptr) - info.st_mtim.tv_sec > 1;
    std::lock_guard guard(lock);
    if (settled && cached.name == fileName && cached.device == info.st_dev && cached.inode == info.st_ino &&
        cached.size == info.st_size && cached.modified.tv_sec == info.st_mtim.tv_sec &&
        cached.modified.tv_nsec == info.st_mtim.tv_nsec) {
        close(fd);
        return cached.text;
    }
    std::string text;
    char block[65536];
    while (text.size() < kMaxProfileBytes) {
        const std::size_t want = std::min(sizeof block, kMaxProfileBytes - text.size());
        const ssize_t got = read(fd, block, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(block, static_cast<std::size_t>(got));
    }
    if (text.size() >= kMaxProfileBytes)
        LOG_WARNING("sys", "\"%s\" is longer than %zu bytes; only its beginning is read", fileName, kMaxProfileBytes);
    close(fd);
    auto shared = std::make_shared<const std::string>(std::move(text));
    if (settled) cached = Cached{fileName, info.st_dev, info.st_ino, info.st_size, info.st_mtim, shared};
    return shared;
}

// The raw (trimmed) value of the first matching key in the first matching
// section; nothing when the file, the section or the key is absent.
std::optional<std::string> FindValue(std::string_view section, std::string_view key, const char* fileName) {
    const std::shared_ptr<const std::string> content = ProfileText(fileName);
    if (!content) return std::nullopt;
    bool first = true;
    bool inSection = false;
    bool sectionSeen = false;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::string_view text = line;
        // A file saved by an editor that marks UTF-8 starts with its mark.
        if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        first = false;
        text = Trim(text);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            if (inSection) return std::nullopt;  // only the first matching section counts
            const std::size_t close = text.find(']');
            const std::string_view name =
                Trim(close == std::string_view::npos ? text.substr(1) : text.substr(1, close - 1));
            inSection = !sectionSeen && EqualNoCase(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        if (EqualNoCase(Trim(text.substr(0, equals)), key)) {
            return std::string(Trim(text.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

DWORD CopyOut(std::string_view value, char* buffer, DWORD size) {
    // The answer is a C string: a value ends at a NUL byte in the file.
    value = value.substr(0, value.find('\0'));
    const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* buffer, DWORD size, const char* fileName) {
    if (buffer == nullptr || size == 0) return 0;
    if (section != nullptr && key != nullptr && fileName != nullptr) {
        if (const std::optional<std::string> value = FindValue(section, key, fileName)) {
            return CopyOut(Unquote(*value), buffer, size);
        }
    }
    return CopyOut(Trim(defaultText ? defaultText : ""), buffer, size);
}
