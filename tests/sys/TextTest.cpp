// Names are bytes: every byte string survives the trip to the wide strings
// of the media graph and back, and valid UTF-8 reads as its characters.
#include "platform/sys/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, WideFormIsCodePointsWithStrayBytesCarriedAside) {
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    const Case cases[] = {
        {"clip.mpg", L"clip.mpg"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},                   // UTF-8 "été"
        {"\xC3\x83\xC2\xA9", L"\u00C3\u00A9"},                     // UTF-8 "Ã©"
        {"\xF0\x9F\x8E\xAC", L"\U0001F3AC"},                       // four bytes
        {"\xE9t\xE9", std::wstring{L'\xDCE9', L't', L'\xDCE9'}},   // Latin-1: not UTF-8
        {"\xC0\xAF", std::wstring{L'\xDCC0', L'\xDCAF'}},          // overlong '/'
        {"\xED\xA0\x80", std::wstring{L'\xDCED', L'\xDCA0', L'\xDC80'}},  // an encoded surrogate
        {"a\xC3", std::wstring{L'a', L'\xDCC3'}},                  // cut short
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideFromMultiByte(c.bytes), c.wide);
        EXPECT_EQ(MultiByteFromWide(c.wide), c.bytes);
    }
}

TEST(Text, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    for (int i = 255; i > 0; --i) all += static_cast<char>(i);
    EXPECT_EQ(MultiByteFromWide(WideFromMultiByte(all)), all);
    EXPECT_EQ(MultiByteFromWide(WideFromMultiByte(all).c_str()), all);
}

TEST(Text, WideTextThatIsNoCharacterBecomesTheReplacementMark) {
    const std::wstring wide{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    EXPECT_EQ(MultiByteFromWide(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
