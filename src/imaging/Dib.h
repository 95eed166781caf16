// Device-independent bitmaps (DIBs) as the capture routines hand them on:
// our own, layout-exact definitions of the platform's header and colour-table
// entry (little-endian, no padding), and the packed-DIB layout rule.
#pragma once

#include "platform/Types.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "DIB structures are read in place: a little-endian host is assumed");

// Values of BITMAPINFOHEADER::biCompression.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

// Header sizes (the header's first field).
inline constexpr DWORD kCoreHeaderSize = 12;   // BITMAPCOREHEADER: not supported
inline constexpr DWORD kInfoHeaderSize = 40;   // BITMAPINFOHEADER
inline constexpr DWORD kV4HeaderSize = 108;    // BITMAPV4HEADER: masks at offset 40

struct BITMAPINFOHEADER {
    DWORD biSize;          // 0
    LONG biWidth;          // 4
    LONG biHeight;         // 8: positive = bottom-up rows, negative = top-down
    WORD biPlanes;         // 12
    WORD biBitCount;       // 14
    DWORD biCompression;   // 16
    DWORD biSizeImage;     // 20
    LONG biXPelsPerMeter;  // 24
    LONG biYPelsPerMeter;  // 28
    DWORD biClrUsed;       // 32
    DWORD biClrImportant;  // 36
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biHeight) == 8);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);

// One colour-table entry, as stored: blue, green, red, spare.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// Bytes in one pixel row: bitCount x width bits, padded to a multiple of 4
// bytes. The 64-bit result cannot overflow for any 16-bit count and 32-bit
// width.
constexpr std::uint64_t DibRowBytes(unsigned bitCount, std::uint32_t width) {
    return (static_cast<std::uint64_t>(bitCount) * width + 31) / 32 * 4;
}

// Packed DIB: the number of four-byte words between the header and
// the pixels. Up to 8 bits: biClrUsed, or 2 to the power of the bit count when
// it is 0. Above 8 bits: biClrUsed, plus 3 masks for bit fields that follow a
// 40-byte header (a 108-byte header holds its masks itself).
constexpr std::uint64_t DibColorTableWords(const BITMAPINFOHEADER& h) {
    if (h.biBitCount <= 8) return h.biClrUsed != 0 ? h.biClrUsed : (std::uint64_t{1} << h.biBitCount);
    const bool masksFollow = h.biCompression == BI_BITFIELDS && h.biSize == kInfoHeaderSize;
    return std::uint64_t{h.biClrUsed} + (masksFollow ? 3 : 0);
}

// Packed DIB: offset of the first pixel row from the start of the block.
constexpr std::uint64_t DibPixelOffset(const BITMAPINFOHEADER& h) {
    return std::uint64_t{h.biSize} + 4 * DibColorTableWords(h);
}
