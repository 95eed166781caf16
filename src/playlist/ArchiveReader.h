// Reads the playlist file's primitive forms from bytes held in memory:
// 4-byte little-endian integers and counted strings. A read past the end or
// an unknown string form fails with a text that says where, and the reader
// stays failed: later reads fail too, so a caller checks once per record.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes) : m_bytes(bytes) {}

    bool ReadLong(LONG& value);
    // The three length forms: 1 byte below 255; 0xFF and 2 bytes below
    // 0xFFFE; 0xFF 0xFF 0xFF and 4 bytes for the rest.
    bool ReadString(std::string& value);
    // The same, as a view into the bytes (valid while they are).
    bool ReadString(std::string_view& value);

    bool AtEnd() const { return m_offset == m_bytes.size(); }
    std::size_t Offset() const { return m_offset; }
    bool Failed() const { return !m_error.empty(); }
    // Empty while nothing has failed.
    const std::string& Error() const { return m_error; }
    // Marks the reader failed from outside, for a value that reads well but
    // makes no sense (a negative count).
    void Fail(std::string what);

private:
    bool Take(std::size_t count, const char*& data, const char* what);
    bool ReadUnsigned(std::size_t width, std::uint32_t& value, const char* what);

    std::string_view m_bytes;
    std::size_t m_offset = 0;
    std::string m_error;
};
