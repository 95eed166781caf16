/*
 * Converts GUIDs to their braced text and back, so that whatever StringFromGUID writes,
 * GUIDFromString reads as the same value.
 */
#include "platform/com/Com.h"

#include <cctype>
#include <cstdio>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

std::string StringFromGUID(const GUID& g) {
    // The text takes 38 characters plus the terminator, so 40 bytes suffice.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

bool GUIDFromString(const std::string& text, GUID* guid) {
    std::string s = text;
    // Braces are removed only as a pair; a single one fails the length check below.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return false;
    std::string hex;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash) {
            if (s[i] != '-') return false;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        hex += s[i];
    }
    // With the dashes gone, hex holds exactly 32 checked digits, so stoul cannot throw. Data4
    // starts at digit 16, and its last byte is read at 30.
    auto part = [&](size_t at, size_t n) { return std::stoul(hex.substr(at, n), nullptr, 16); };
    GUID g;
    g.Data1 = static_cast<std::uint32_t>(part(0, 8));
    g.Data2 = static_cast<std::uint16_t>(part(8, 4));
    g.Data3 = static_cast<std::uint16_t>(part(12, 4));
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(part(16 + 2 * i, 2));
    *guid = g;
    return true;
}
