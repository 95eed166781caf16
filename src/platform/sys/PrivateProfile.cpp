#include "platform/sys/PrivateProfile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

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

// The raw (trimmed) value of the first matching key in the first matching
// section; nothing when the file, the section or the key is absent.
std::optional<std::string> FindValue(std::string_view section, std::string_view key, const char* fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return std::nullopt;
    std::string line;
    bool first = true;
    bool inSection = false;
    bool sectionSeen = false;
    while (std::getline(file, line)) {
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
