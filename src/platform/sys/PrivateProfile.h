// Reading initialisation-style text files ("[section]" lines, "key=value"
// lines, ';' comments), with the answers the old profile call gave:
// - sections and keys match without regard to ASCII case; the first matching
//   section is the only one searched, and its first matching key wins;
// - values lose blanks at both ends, and then a pair of enclosing double
//   quotes;
// - an absent file, section or key gives the default (null reads as ""),
//   trimmed the same way;
// - at most size - 1 characters are copied, always followed by a terminator.
// A file name without a folder names a file in the current folder.
// At most the first mebibyte of a file is read (a device such as /dev/zero
// or a huge file costs one bounded read), a pipe without a writer reads as
// empty, and an unchanged regular file is read once for any number of keys.
// The enumerating forms (null section or key) are not offered: a null
// section or key gives the default.
#pragma once

#include "platform/Types.h"

// Returns the number of characters copied, not counting the terminator; 0
// and nothing written when size is 0 or buffer is null.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                               char* buffer, DWORD size, const char* fileName);
