// The subtitle file that goes with a medium, found by name beside it: a
// local file, looked for only when the medium is a local file, and opened
// only when it is a regular file (a pipe or a device could block for ever).
//
// For /films/Night.mkv, in this order:
//  1. Night.srt, Night.ass, Night.ssa, Night.vtt (the extension in any case);
//  2. Night.LANG.EXT with the same extensions, LANG one word of letters,
//     digits, '-' or '_' ("en", "deu", "pt-BR", "forced"): first one in the
//     user's language ("de" takes de, deu, ger, de-AT), then the others;
// ties go by the name's bytes, so the choice is the same every time.
#pragma once

#include <string>

namespace platform::media {

// The file's path, or empty when there is none.
std::string FindSubtitleFile(const std::string& mediumPath, const std::string& language);

// The two-letter language the user reads, from LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG ("de" for "de_DE.UTF-8"); empty for C and POSIX.
std::string UserLanguage();

// Whether a LANG part of a name ("deu", "pt-BR") is in the two-letter language.
bool InLanguage(const std::string& tag, const std::string& language);

}  // namespace platform::media
