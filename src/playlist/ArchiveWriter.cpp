#include "playlist/ArchiveWriter.h"

#include <cstdint>

void ArchiveWriter::WriteUnsigned(std::size_t width, std::uint32_t value) {
    for (std::size_t i = 0; i < width; ++i) {
        m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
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
