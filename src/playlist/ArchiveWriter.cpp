/*
 * Appends every value to one buffer, m_bytes, lowest byte first. WriteString chooses the length
 * form by the same limits as StringSize, and the two must change together, because callers reserve
 * space by StringSize.
 */
#include "playlist/ArchiveWriter.h"

#include <cstdint>

void ArchiveWriter::WriteUnsigned(std::size_t width, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    // Only the low bytes are kept; width must not exceed 4.
    m_bytes.append(bytes, width);
}

// For 300 characters this is 303: the 0xFF mark, two length bytes and the text.
std::size_t ArchiveWriter::StringSize(std::size_t length) {
    if (length < 0xFF) return 1 + length;
    if (length < 0xFFFE) return 3 + length;
    return 7 + length;
}

void ArchiveWriter::WriteLong(LONG value) { WriteUnsigned(4, static_cast<std::uint32_t>(value)); }

bool ArchiveWriter::WriteString(std::string_view value) {
    const std::size_t length = value.size();
    if (length >= 0xFFFFFFFFu) return false;
    if (length < 0xFF) {
        WriteUnsigned(1, static_cast<std::uint32_t>(length));
    } else if (length < 0xFFFE) {
        WriteUnsigned(1, 0xFF);
        WriteUnsigned(2, static_cast<std::uint32_t>(length));
    } else {
        WriteUnsigned(1, 0xFF);
        WriteUnsigned(2, 0xFFFF);
        WriteUnsigned(4, static_cast<std::uint32_t>(length));
    }
    m_bytes.append(value);
    return true;
}
