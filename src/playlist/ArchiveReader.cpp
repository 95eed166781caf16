/*
 * Decodes values from a view of the caller's bytes, using one cursor, m_offset. Take checks that
 * enough bytes remain before moving it forward; ReadUnsigned builds numbers on Take, and the
 * public reads build on both. The first error is kept and makes every later Take fail.
 */
#include "playlist/ArchiveReader.h"

#include <utility>

void ArchiveReader::Fail(std::string what) {
    // Only the first failure is recorded, with the offset it happened at.
    if (m_error.empty()) m_error = std::move(what) + " at byte " + std::to_string(m_offset);
}

bool ArchiveReader::Take(std::size_t count, const char*& data, const char* what) {
    if (Failed()) return false;
    // Subtracting avoids the overflow that adding a huge count to the offset could cause.
    if (count > m_bytes.size() - m_offset) {
        Fail(std::string("the file ends in the middle of ") + what);
        return false;
    }
    data = m_bytes.data() + m_offset;
    m_offset += count;
    return true;
}

bool ArchiveReader::ReadUnsigned(std::size_t width, std::uint32_t& value, const char* what) {
    const char* data = nullptr;
    if (!Take(width, data, what)) return false;
    value = 0;
    // Starts from the last byte, the highest: 2C 01 gives 0x012C, or 300.
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    }
    return true;
}

bool ArchiveReader::ReadLong(LONG& value) {
    std::uint32_t raw = 0;
    if (!ReadUnsigned(4, raw, "a count or position")) return false;
    value = static_cast<LONG>(raw);
    return true;
}

bool ArchiveReader::ReadString(std::string& value) {
    std::string_view view;
    if (!ReadString(view)) return false;
    value.assign(view);
    return true;
}

bool ArchiveReader::ReadString(std::string_view& value) {
    const std::size_t start = m_offset;
    std::uint32_t length = 0;
    if (!ReadUnsigned(1, length, "a text length")) return false;
    if (length == 0xFF) {
        if (!ReadUnsigned(2, length, "a text length")) return false;
        if (length == 0xFFFE) {
            // The archive marks wide-character text this way; this file
            // never holds any.
            m_offset = start;
            // The offset was set back so that the message names the start of the text.
            Fail("a text in an unknown form");
            return false;
        }
        if (length == 0xFFFF && !ReadUnsigned(4, length, "a text length")) return false;
    }
    const char* data = nullptr;
    if (!Take(length, data, "a text")) {
        return false;
    }
    value = std::string_view(data, length);
    return true;
}
