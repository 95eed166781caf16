// File attributes and name splitting, as the product asks for them.
#pragma once

#include "platform/Types.h"

#include <string>

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// INVALID_FILE_ATTRIBUTES when name names nothing that exists.
DWORD GetFileAttributesA(const char* name);

// Splits a path into its folder (with the final separator) and the rest.
struct SplitPath {
    std::string drive;      // always empty here: there are no drive letters in paths
    std::string directory;  // up to and including the last '/'
    std::string name;
    std::string extension;  // from the last '.' of the file name
};
SplitPath SplitPathName(const std::string& path);

// Copies a file; with failIfExists a target that exists is kept and the
// call fails. The copy appears under its name only once it is complete.
BOOL CopyFile(const char* existing, const char* target, BOOL failIfExists);

namespace platform {
// folder + "/" + relative, each component of relative matched without
// regard to case against what exists (as far as it exists).
std::string ResolveIgnoringCase(const std::string& folder, const std::string& relative);

// The folder for files the program writes while it runs (the playlist file,
// the workbench's default input image): the program's own folder when the
// user can write there (portable use), otherwise the per-user data folder
// $XDG_DATA_HOME/pomrel (~/.local/share/pomrel when unset), made on demand.
// Empty when neither can be used.
std::string RuntimeFileFolder(const std::string& programFolder);

// The path of one such file, name relative to the folder: as the rule above
// says, except that a file of that name beside the program which the user
// can write is used where it is, even in a folder the user cannot write
// (it is then saved in place). Empty when no folder can be used.
std::string RuntimeFilePath(const std::string& programFolder, const std::string& name);

// A file the program only reads (the sample medium): found in the current
// folder under name as given, else beside the program, else in the installed
// data folders ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share,
// each with "pomrel-player-xp"). Returns name unchanged when none has it.
std::string FindReadOnlyFile(const std::string& name, const std::string& programFolder);
}  // namespace platform
