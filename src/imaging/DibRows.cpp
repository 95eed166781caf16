/*
 * Turns DIB pixel rows into red, green, blue bytes. MakeBitField reduces each colour mask to
 * shifts once, the per-format loops apply them to every pixel, and ConvertRows picks the loop for
 * each row. Row order is kept, so flipping bottom-up images is left to the caller.
 */
#include "imaging/DibRows.h"

#include <bit>

namespace imaging {

BitField MakeBitField(DWORD mask) {
    BitField f;
    f.mask = mask;
    // countr_zero(0) is 32, and shifting a 32-bit mask by that is undefined.
    if (mask == 0) return f;
    f.shift = std::countr_zero(mask);
    const int width = std::countr_one(mask >> f.shift);
    if (width <= 8) {
        // Mask 0x07E0 has shift 5 and width 6, so up is 2 and a full field gives 63 << 2 = 252.
        f.up = 8 - width;
    } else {
        f.down = width - 8;
    }
    return f;
}

void ConvertRow555(const BYTE* src, BYTE* dst, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, src += 2, dst += 3) {
        const unsigned p = src[0] | (unsigned{src[1]} << 8);
        // The low three bits stay zero: 0x7FFF becomes 248, 248, 248, not 255.
        dst[0] = static_cast<BYTE>((p >> 7) & 0xF8);
        dst[1] = static_cast<BYTE>((p >> 2) & 0xF8);
        dst[2] = static_cast<BYTE>((p << 3) & 0xFF);
    }
}

void ConvertRowBitFields16(const BYTE* src, BYTE* dst, std::size_t width, const BitField* fields) {
    const BitField r = fields[0], g = fields[1], b = fields[2];
    for (std::size_t x = 0; x < width; ++x, src += 2, dst += 3) {
        const DWORD p = src[0] | (DWORD{src[1]} << 8);
        dst[0] = r.Sample(p);
        dst[1] = g.Sample(p);
        dst[2] = b.Sample(p);
    }
}

void ConvertRowBitFields32(const BYTE* src, BYTE* dst, std::size_t width, const BitField* fields) {
    const BitField r = fields[0], g = fields[1], b = fields[2];
    for (std::size_t x = 0; x < width; ++x, src += 4, dst += 3) {
        const DWORD p = src[0] | (DWORD{src[1]} << 8) | (DWORD{src[2]} << 16) | (DWORD{src[3]} << 24);
        dst[0] = r.Sample(p);
        dst[1] = g.Sample(p);
        dst[2] = b.Sample(p);
    }
}

void ConvertRowBgr(const BYTE* src, BYTE* dst, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, src += 3, dst += 3) {
        // dst must not be src: this store would overwrite the blue byte read last.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void ConvertRowBgrx(const BYTE* src, BYTE* dst, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

void ConvertRows(const BYTE* src, std::uint64_t srcRowBytes, BYTE* dst, std::uint64_t dstRowBytes,
                 std::uint64_t rows, std::size_t width, int bitCount, const BitField* fields) {
    for (std::uint64_t y = 0; y < rows; ++y, src += srcRowBytes, dst += dstRowBytes) {
        // Tested before fields, because WriteDibAsPng passes unfilled, all-zero fields for a
        // 24-bit DIB with compression 3.
        if (bitCount == 24) {
            ConvertRowBgr(src, dst, width);
        } else if (bitCount == 16) {
            fields ? ConvertRowBitFields16(src, dst, width, fields) : ConvertRow555(src, dst, width);
        } else {
            // Every other bit count is read as 32 bits, so callers must rule out the rest.
            fields ? ConvertRowBitFields32(src, dst, width, fields) : ConvertRowBgrx(src, dst, width);
        }
    }
}

}  // namespace imaging
