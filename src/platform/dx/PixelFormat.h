// The pixel formats a surface can hold and the conversions to and from the
// working format. Platform-internal.
#pragma once

#include "platform/dx/DDraw.h"

#include <cstdint>

namespace dx {

enum class PixelFormat { PMARGB32, ARGB32, RGB32 };

// False for a format id the engine cannot hold.
bool PixelFormatFromGuid(const GUID& id, PixelFormat* format);
const GUID& PixelFormatGuid(PixelFormat format);
void DescribePixelFormat(PixelFormat format, DDPIXELFORMAT* pf);
// From a surface description's pixel format: 32-bit RGB with or without
// alpha, premultiplied or not. False for anything else.
bool PixelFormatFromDescription(const DDPIXELFORMAT& pf, PixelFormat* format);

inline std::uint32_t Premultiply(std::uint32_t c) {
    const std::uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto ch = [a](std::uint32_t v) { const std::uint32_t t = v * a + 128; return (t + (t >> 8)) >> 8; };
    return (a << 24) | (ch((c >> 16) & 255) << 16) | (ch((c >> 8) & 255) << 8) | ch(c & 255);
}
inline std::uint32_t Unpremultiply(std::uint32_t c) {
    const std::uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto ch = [a](std::uint32_t v) { const std::uint32_t r = (v * 255 + a / 2) / a; return r > 255 ? 255u : r; };
    return (a << 24) | (ch((c >> 16) & 255) << 16) | (ch((c >> 8) & 255) << 8) | ch(c & 255);
}

// Converts count samples of one format to premultiplied samples and back.
void ToPremultiplied(PixelFormat from, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
void FromPremultiplied(PixelFormat to, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
// Any format to any format.
void ConvertRow(PixelFormat from, PixelFormat to, const std::uint32_t* src, std::uint32_t* dst, std::size_t count);

}  // namespace dx
