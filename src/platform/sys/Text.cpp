/*
 * Converts between byte strings and wide strings so that bytes which are not UTF-8 survive. Going
 * wide, each position is tested for a valid sequence, and a byte that starts none is carried as
 * one reserved code. Going back, those codes are recognised first and turned into their single
 * bytes, while other characters are encoded normally. Both directions rely on the same base value.
 */
#include "platform/sys/Text.h"

#include <cstdint>
#include <cwchar>

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// Length of the valid UTF-8 sequence at p (at most `left` bytes), or 0.
std::size_t ValidSequence(const unsigned char* p, std::size_t left, char32_t* code) {
    const unsigned char c = p[0];
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (c < 0x80) {
        *code = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        // Lead bytes C0 and C1 are left out because they could only begin overlong forms of values
        // below 0x80.
        length = 2, value = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, value = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, value = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (left < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    *code = value;
    return length;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string BytesFromWide(const wchar_t* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const auto code = static_cast<char32_t>(static_cast<std::uint32_t>(text[i]));
        // This test must precede the surrogate test, since U+DC80..U+DCFF lies inside that range
        // and would otherwise become U+FFFD.
        if (code >= kEscapeBase + 0x80 && code <= kEscapeBase + 0xFF) {
            out += static_cast<char>(code - kEscapeBase);
        } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            AppendUtf8(out, 0xFFFD);  // not a character, and not one of our bytes
        } else {
            AppendUtf8(out, code);
        }
    }
    return out;
}

}  // namespace

std::wstring WideFromMultiByte(const std::string& text) {
    static_assert(sizeof(wchar_t) == 4, "a wide character holds a code point");
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        char32_t code = 0;
        std::size_t used = ValidSequence(p, left, &code);
        if (used == 0) {
            // Only one byte is consumed, so the next may still start a valid sequence. A byte here
            // is at least 0x80, because ASCII is always valid: 0xFF becomes U+DCFF.
            code = kEscapeBase + *p;
            used = 1;
        }
        out += static_cast<wchar_t>(code);
        p += used;
        left -= used;
    }
    return out;
}

// Null gives an empty string, and the text ends at its first zero; the overload below keeps
// embedded zeros.
std::string MultiByteFromWide(const wchar_t* text) { return text ? BytesFromWide(text, std::wcslen(text)) : std::string(); }

std::string MultiByteFromWide(const std::wstring& text) { return BytesFromWide(text.data(), text.size()); }
