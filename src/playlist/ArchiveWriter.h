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

    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }

private:
    void WriteUnsigned(std::size_t width, std::uint32_t value);

    std::string m_bytes;
};
