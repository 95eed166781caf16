// Reading a file whole, and replacing a file as one step: the new bytes go
// to a temporary file in the same folder (so the rename cannot cross file
// systems), which then takes the old file's name. A reader sees the old
// file or the new one, never a part; a failed write leaves the old file as
// it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Returns the reason when the file could not be written; nothing on success.
// The new file keeps the permissions of the file it replaces. A file the
// user may write in a folder the user may not is written in place instead
// (and flushed to the disk), as no temporary file can be made beside it.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);

// The whole content of a file opened for reading and writing (the playlist
// file must be both, or it is left alone); the reason when that fails.
struct FileContent {
    std::string bytes;
    std::optional<std::string> error;
};
FileContent ReadWritableFile(const std::string& path);

// The whole content of a file opened for reading only.
FileContent ReadWholeFile(const std::string& path);
