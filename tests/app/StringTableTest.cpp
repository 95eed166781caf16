// The string table's language blocks: the Canadian block names only the
// open command; elsewhere the default texts answer.
#include "platform/afx/Strings.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

TEST(StringTable, TheUsersLanguagePicksTheBlock) {
    RegisterPlayerResources();
    struct Case {
        platform::Language language;
        UINT id;
        const char* text;  // null: no text in that language
    };
    const Case cases[] = {
        {platform::Language::EnglishUS, ID_OPEN_FILES, "Open video file\nSelect file/track"},
        {platform::Language::EnglishUS, ID_TOGGLE_LOOP, "Loop\nLoop"},
        {platform::Language::EnglishCanada, ID_OPEN_FILES, "Open File\nOpen File"},
        {platform::Language::EnglishCanada, ID_TOGGLE_LOOP, nullptr},  // the block has no other text
        {platform::Language::EnglishCanada, ID_PLAY, "Play\nPlay (F2)"},  // other blocks exist once
        {platform::Language::EnglishCanada, IDP_CANT_PAUSE, "Cant't Pause"},
    };
    for (const Case& c : cases) {
        platform::SetUserLanguage(c.language);
        std::string text;
        const bool found = LoadString(c.id, text);
        EXPECT_EQ(found, c.text != nullptr) << c.id;
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.id;
        }
    }
    platform::SetUserLanguage(platform::Language::EnglishUS);
}
