// Conversions between the program's 8-bit strings and the wide strings the
// media graph takes. The 8-bit strings are bytes: file names on this system
// need not be valid UTF-8. Valid UTF-8 becomes its code points; every byte
// that is not part of a valid sequence becomes U+DC80..U+DCFF (a lone low
// surrogate carrying the byte), and comes back as that byte, so a name
// survives the round trip exactly and no encoding is ever guessed.
#pragma once

#include <string>

std::wstring WideFromMultiByte(const std::string& text);
std::string MultiByteFromWide(const std::wstring& text);
std::string MultiByteFromWide(const wchar_t* text);
