/*
 * Looks up texts by id and language across the registered tables. RegisterStringTable stores a
 * pointer and a count, and LoadString scans the tables on each call, with the language taken from
 * SetUserLanguage or else from the environment.
 */
#include "platform/afx/Strings.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A static inside a function is built on first use, so tables can be registered even during static
// initialisation, before main.
std::vector<std::pair<const StringEntry*, std::size_t>>& Tables() {
    static std::vector<std::pair<const StringEntry*, std::size_t>> tables;
    return tables;
}

std::optional<Language>& LanguageOverride() {
    static std::optional<Language> language;
    return language;
}

Language LanguageFromEnvironment() {
    // The first variable that is not empty decides: LC_ALL=C with LANG=en_CA gives EnglishUS.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return std::strncmp(value, "en_CA", 5) == 0 ? Language::EnglishCanada
                                                        : Language::EnglishUS;
        }
    }
    return Language::EnglishUS;
}

}  // namespace

void RegisterStringTable(const StringEntry* entries, std::size_t count) {
    Tables().emplace_back(entries, count);
}

Language UserLanguage() {
    if (LanguageOverride()) return *LanguageOverride();
    return LanguageFromEnvironment();
}

void SetUserLanguage(Language language) { LanguageOverride() = language; }

}  // namespace platform

bool LoadString(UINT id, std::string& text) {
    using platform::Language;
    // Strings live in blocks of sixteen ids. When the user's language has a
    // block for this id, that block alone answers (an id it leaves out has no
    // text); otherwise the default block does.
    const Language user = platform::UserLanguage();
    // Id 35 is in block 2, ids 32 to 47. One entry there in the user's language makes userBlock
    // true; if 35 itself is not among that language's entries, the lookup fails even though a
    // default text exists.
    const UINT block = id / 16;
    bool userBlock = false;
    const platform::StringEntry* found = nullptr;
    const platform::StringEntry* fallback = nullptr;
    for (const auto& [entries, count] : platform::Tables()) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto& e = entries[i];
            if (e.id / 16 != block) continue;
            if (e.language == user) {
                userBlock = true;
                if (e.id == id) found = &e;
            } else if (e.id == id && (e.language == Language::Neutral || e.language == Language::EnglishUS)) {
                fallback = &e;
            }
        }
    }
    const platform::StringEntry* entry = userBlock ? found : fallback;
    if (!entry) return false;
    text = entry->text;
    return true;
}

std::string LoadResourceString(UINT id) {
    std::string text;
    // LoadString leaves text alone on failure, so the result is then empty.
    LoadString(id, text);
    return text;
}
