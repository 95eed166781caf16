/*
 * Picks the subtitle file beside a medium by ranking the names in its folder, and works out the
 * user's language from the environment. FindSubtitleFile goes through the folder once, gives each
 * name to Rank, and takes the least Candidate among those that are regular files. Rank asks
 * InLanguage about a name's tag; the language must be two lowercase letters, the form UserLanguage
 * returns. No match, and a folder that cannot be opened, both give an empty string.
 */
#include "platform/media/SubtitleFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// The order is the preference: ExtensionRank returns the index, and the lower one wins within a
// group.
constexpr std::array<const char*, 4> kExtensions = {"srt", "ass", "ssa", "vtt"};
constexpr std::size_t kLongestTag = 16;

// Three-letter codes (ISO 639-2, both forms) of the languages a name most
// often carries, by their two-letter code.
constexpr std::pair<const char*, const char*> kThreeLetter[] = {
    {"ara", "ar"}, {"ces", "cs"}, {"cze", "cs"}, {"chi", "zh"}, {"dan", "da"}, {"deu", "de"}, {"dut", "nl"},
    {"ell", "el"}, {"eng", "en"}, {"fin", "fi"}, {"fra", "fr"}, {"fre", "fr"}, {"ger", "de"}, {"gre", "el"},
    {"heb", "he"}, {"hun", "hu"}, {"ita", "it"}, {"jpn", "ja"}, {"kor", "ko"}, {"nld", "nl"}, {"nor", "no"},
    {"pol", "pl"}, {"por", "pt"}, {"rus", "ru"}, {"spa", "es"}, {"swe", "sv"}, {"tur", "tr"}, {"ukr", "uk"},
    {"zho", "zh"},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The extension's rank in kExtensions, when the name ends in one.
std::optional<std::size_t> ExtensionRank(const std::string& ext) {
    const std::string lower = Lower(ext);
    for (std::size_t i = 0; i < kExtensions.size(); ++i)
        if (lower == kExtensions[i]) return i;
    return std::nullopt;
}

// No dot is allowed, so Night.en.forced.srt, whose tag would be "en.forced", is turned down.
bool IsTag(const std::string& tag) {
    if (tag.empty() || tag.size() > kLongestTag) return false;
    return std::all_of(tag.begin(), tag.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// stat follows links, so a link to a regular file counts as one; a name that cannot be examined
// does not.
bool IsRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The least one wins, and the group outweighs the extension: for "de", Night.deu.vtt comes before
// Night.en.srt.
struct Candidate {
    int group = 0;  // 0 the name alone, 1 in the user's language, 2 another tag
    std::size_t extension = 0;
    std::string name;
    bool operator<(const Candidate& other) const {
        return std::tie(group, extension, name) < std::tie(other.group, other.extension, other.name);
    }
};

// Where a file of the folder would rank for the medium's stem, if at all.
std::optional<Candidate> Rank(const std::string& name, const std::string& stem, const std::string& language) {
    // At least one byte must follow the dot; the length test comes first because it keeps the
    // index below in range.
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
        return std::nullopt;
    const std::string rest = name.substr(stem.size() + 1);
    // The last dot parts tag from extension: "pt-BR.srt" gives "pt-BR" and "srt", while a plain
    // "srt" has no tag.
    const std::size_t dot = rest.rfind('.');
    const auto extension = ExtensionRank(dot == std::string::npos ? rest : rest.substr(dot + 1));
    if (!extension) return std::nullopt;
    if (dot == std::string::npos) return Candidate{0, *extension, name};
    const std::string tag = rest.substr(0, dot);
    if (!IsTag(tag)) return std::nullopt;
    return Candidate{InLanguage(tag, language) ? 1 : 2, *extension, name};
}

}  // namespace

// The tag is cut at its first '-' or '_', so "de-AT" matches as "de", and "ger" matches through
// the table. An empty language matches nothing, which leaves all tagged files in group 2.
bool InLanguage(const std::string& tag, const std::string& language) {
    if (language.size() != 2) return false;
    std::string code = Lower(tag);
    code = code.substr(0, code.find_first_of("-_"));
    if (code == language) return true;
    for (const auto& [three, two] : kThreeLetter)
        if (code == three) return language == two;
    return false;
}

std::string FindSubtitleFile(const std::string& mediumPath, const std::string& language) {
    const std::filesystem::path medium(mediumPath);
    // Only the last extension goes: Night.Part1.mkv looks for Night.Part1.srt and its kin.
    const std::string stem = medium.stem().string();
    if (stem.empty()) return {};
    std::error_code error;
    std::filesystem::directory_iterator folder(medium.parent_path().empty() ? "." : medium.parent_path(), error);
    if (error) return {};
    std::vector<std::pair<Candidate, std::filesystem::path>> found;
    for (const auto& entry : folder) {
        const std::string name = entry.path().filename().string();
        if (const auto candidate = Rank(name, stem, language); candidate && IsRegularFile(entry.path()))
            found.emplace_back(*candidate, entry.path());
    }
    if (found.empty()) return {};
    // Names within a folder differ, so there is one least candidate whatever order the folder is
    // listed in.
    return std::min_element(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; })
        ->second.string();
}

std::string UserLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string text(value);
        text = text.substr(0, text.find(':'));  // LANGUAGE lists several
        const std::string code = Lower(text.substr(0, text.find_first_of("_.@")));
        // C and POSIX end the search here; any other value that is not two letters leaves the
        // decision to the next variable.
        if (code == "c" || code == "posix") return {};
        if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
            std::isalpha(static_cast<unsigned char>(code[1])))
            return code;
    }
    return {};
}

}  // namespace platform::media
