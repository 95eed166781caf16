// Writes the playlist file's primitive forms into a byte buffer: 4-byte
// little-endian integers and counted strings in their shortest form.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>
#include <utility>

class ArchiveWriter {
public:
    void WriteLong(LONG value);
    // Fails (writing nothing) for a text of 4 GiB or more, which no length
    // form of the file can hold.
    bool WriteString(std::string_view value);

    // Room for bytes still to come, so that a large file is built without
    // copying it over and over as it grows.
    void Reserve(std::size_t bytes) { m_bytes.reserve(m_bytes.size() + bytes); }
    // What WriteString adds for a text of this length.
    static std::size_t StringSize(std::size_t length);

    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }

private:
    void WriteUnsigned(std::size_t width, std::uint32_t value);

    std::string m_bytes;
};
