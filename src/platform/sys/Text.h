// Conversions between the program's 8-bit strings (UTF-8) and the wide
// strings the media graph takes.
#pragma once

#include <string>

// Invalid bytes become U+FFFD; nothing is cut short.
std::wstring WideFromMultiByte(const std::string& text);
std::string MultiByteFromWide(const std::wstring& text);
