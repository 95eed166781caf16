/*
 * Translates pixel formats to and from GUIDs and DirectDraw descriptions, and converts rows of
 * 32-bit samples. Premultiplied samples are the common middle form: ConvertRow goes through
 * ToPremultiplied and then FromPremultiplied, so no pair of formats needs a loop of its own. Each
 * output sample depends on the input at the same index, which lets a conversion run in place.
 */
#include "platform/dx/PixelFormat.h"

#include <cstring>

namespace dx {

// On false, *format keeps its old value.
bool PixelFormatFromGuid(const GUID& id, PixelFormat* format) {
    if (id == DDPF_PMARGB32) *format = PixelFormat::PMARGB32;
    else if (id == DDPF_ARGB32) *format = PixelFormat::ARGB32;
    else if (id == DDPF_RGB32) *format = PixelFormat::RGB32;
    else return false;
    return true;
}

const GUID& PixelFormatGuid(PixelFormat format) {
    switch (format) {
        case PixelFormat::ARGB32: return DDPF_ARGB32;
        case PixelFormat::RGB32: return DDPF_RGB32;
        case PixelFormat::PMARGB32: break;
    }
    return DDPF_PMARGB32;
}

void DescribePixelFormat(PixelFormat format, DDPIXELFORMAT* pf) {
    *pf = DDPIXELFORMAT{};
    pf->dwFlags = DDPF_RGB;
    pf->dwRGBBitCount = 32;
    pf->dwRBitMask = 0x00FF0000;
    pf->dwGBitMask = 0x0000FF00;
    pf->dwBBitMask = 0x000000FF;
    // RGB32 keeps a zero alpha mask and no alpha flag, which PixelFormatFromDescription reads back
    // as RGB32.
    if (format != PixelFormat::RGB32) {
        pf->dwFlags |= DDPF_ALPHAPIXELS;
        pf->dwRGBAlphaBitMask = 0xFF000000;
    }
    if (format == PixelFormat::PMARGB32) pf->dwFlags |= DDPF_ALPHAPREMULT;
}

bool PixelFormatFromDescription(const DDPIXELFORMAT& pf, PixelFormat* format) {
    if (!(pf.dwFlags & DDPF_RGB) || pf.dwRGBBitCount != 32 || pf.dwRBitMask != 0x00FF0000 ||
        pf.dwGBitMask != 0x0000FF00 || pf.dwBBitMask != 0x000000FF)
        return false;
    if (!(pf.dwFlags & DDPF_ALPHAPIXELS)) {
        *format = PixelFormat::RGB32;
        return true;
    }
    if (pf.dwRGBAlphaBitMask != 0xFF000000) return false;
    *format = (pf.dwFlags & DDPF_ALPHAPREMULT) ? PixelFormat::PMARGB32 : PixelFormat::ARGB32;
    return true;
}

void ToPremultiplied(PixelFormat from, const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    switch (from) {
        case PixelFormat::PMARGB32:
            if (src != dst) std::memmove(dst, src, count * 4);
            break;
        case PixelFormat::ARGB32:
            // Half-transparent red 0x80FF0000 becomes 0x80800000: 255 * 128 / 255 is 128.
            for (std::size_t i = 0; i < count; ++i) dst[i] = Premultiply(src[i]);
            break;
        case PixelFormat::RGB32:
            // The top byte of an RGB32 sample carries no alpha, so whatever it holds is replaced
            // by full opacity.
            for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
            break;
    }
}

void FromPremultiplied(PixelFormat to, const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    switch (to) {
        case PixelFormat::PMARGB32:
            if (src != dst) std::memmove(dst, src, count * 4);
            break;
        case PixelFormat::ARGB32:
            for (std::size_t i = 0; i < count; ++i) dst[i] = Unpremultiply(src[i]);
            break;
        case PixelFormat::RGB32:
            // A translucent sample lands as if composited over black, which is
            // exactly its premultiplied colour.
            for (std::size_t i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
            break;
    }
}

void ConvertRow(PixelFormat from, PixelFormat to, const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    // Equal formats are copied because the middle form loses colour at low alpha: ARGB32
    // 0x01640000 would come back as 0x01000000.
    if (from == to) {
        if (src != dst) std::memmove(dst, src, count * 4);
        return;
    }
    // dst doubles as the intermediate buffer, so the second step reads it and not src.
    ToPremultiplied(from, src, dst, count);
    FromPremultiplied(to, dst, dst, count);
}

}  // namespace dx
