#include "platform/com/Ole.h"

#include <cstdlib>
#include <cstring>

int StringFromGUID2(REFGUID guid, OLECHAR* text, int capacity) {
    const std::string narrow = StringFromGUID(guid);
    const int needed = static_cast<int>(narrow.size()) + 1;
    if (!text || capacity < needed) return 0;
    for (std::size_t i = 0; i < narrow.size(); ++i) text[i] = static_cast<OLECHAR>(narrow[i]);
    text[narrow.size()] = L'\0';
    return needed;
}

// The task allocator is the C heap on this system: every block the layer
// hands out for the caller to free comes from std::malloc.
void CoTaskMemFree(void* block) { std::free(block); }

LCID GetUserDefaultLCID() {
    struct Locale {
        const char* prefix;
        LCID id;
    };
    // The languages the program has strings for, and the neutral default.
    static constexpr Locale kLocales[] = {{"de", 0x0407}, {"ja", 0x0411}, {"en", 0x0409}};
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    for (const char* name : names) {
        if (!name || !*name) continue;
        for (const Locale& l : kLocales)
            if (std::strncmp(name, l.prefix, 2) == 0) return l.id;
        break;
    }
    return 0x0409;
}
