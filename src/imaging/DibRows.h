// Conversion of one DIB pixel row into a PNG truecolour row (red, green,
// blue, 8 bits each), for the pixel formats the writer accepts. Sources are
// read byte by byte, so rows need no alignment.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

namespace imaging {

// One colour channel of a bit-field pixel: sample = ((p & mask) >> shift),
// brought to 8 bits. Fields narrower than 8 bits are shifted up (gained,
// low bits zero); wider fields keep their top 8 bits, so a 10-bit
// channel does not wrap.
struct BitField {
    DWORD mask = 0;
    int shift = 0;
    int up = 0;
    int down = 0;

    BYTE Sample(DWORD pixel) const {
        return static_cast<BYTE>((((pixel & mask) >> shift) << up) >> down);
    }
};

// shift = zero bits below the lowest set bit; the width is the run of set
// bits from there. A zero mask gives a channel that is always 0.
BitField MakeBitField(DWORD mask);

// 16 bits, 5-5-5 (compression 0): red = (p >> 7) & 0xF8, green = (p >> 2) &
// 0xF8, blue = (p << 3) & 0xFF; the top bit is ignored.
void ConvertRow555(const BYTE* src, BYTE* dst, std::size_t width);
// 16 or 32 bits with colour masks (compression 3): fields red, green, blue.
void ConvertRowBitFields16(const BYTE* src, BYTE* dst, std::size_t width, const BitField* fields);
void ConvertRowBitFields32(const BYTE* src, BYTE* dst, std::size_t width, const BitField* fields);
// 24 bits: blue, green, red become red, green, blue.
void ConvertRowBgr(const BYTE* src, BYTE* dst, std::size_t width);
// 32 bits (compression 0): blue, green, red, x become red, green, blue.
void ConvertRowBgrx(const BYTE* src, BYTE* dst, std::size_t width);

// Converts `rows` rows of 16, 24 or 32 bits into truecolour rows at the same
// index; `fields` selects bit fields (16 and 32 bits), null the plain layout.
void ConvertRows(const BYTE* src, std::uint64_t srcRowBytes, BYTE* dst, std::uint64_t dstRowBytes,
                 std::uint64_t rows, std::size_t width, int bitCount, const BitField* fields);

}  // namespace imaging
