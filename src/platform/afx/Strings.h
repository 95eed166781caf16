// The string table. The product registers its entries (res/); lookups pick
// the entry of the user's language where one exists, else the default one.
#pragma once

#include "platform/Types.h"

#include <string>

namespace platform {

// Languages a string-table entry can belong to.
enum class Language { Neutral, EnglishUS, EnglishCanada };

struct StringEntry {
    UINT id;
    Language language;
    const char* text;
};

// Adds entries to the table (kept by pointer: pass static data).
void RegisterStringTable(const StringEntry* entries, std::size_t count);
// The user's language, from LC_ALL / LC_MESSAGES / LANG (en_CA gives
// EnglishCanada); tests may set it.
Language UserLanguage();
void SetUserLanguage(Language language);

}  // namespace platform

// The text of a string-table entry; empty when there is none.
std::string LoadResourceString(UINT id);
// As the framework call: false when the id has no text.
bool LoadString(UINT id, std::string& text);
