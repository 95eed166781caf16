/*
 * Builds packed DIBs in memory for the writer's tests and works out, without calling the writer,
 * which colour each pixel should have in the PNG. MakeDib lays out header, masks or colour table
 * and pixel noise in one block and records where the pixels begin. The accessors then read that
 * block through pixelOffset and shape, so shape must keep describing the block after it is built.
 * PictureRow hides the bottom-up or top-down order, and both Index and ExpectedRgb go through it.
 * Request lends the block's memory to the writer.
 */
#include "TestDib.h"

#include <cstring>
#include <utility>

namespace imaging_test {

namespace {

DWORD ReadLe(const BYTE* p, int bytes) {
    DWORD v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void WriteLe32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// A contiguous field brought to 8 bits: short fields shifted up with zero low
// bits, long fields keep their top 8 bits.
int FieldTo8Bits(DWORD pixel, DWORD mask) {
    // An empty mask has no lowest set bit, so the search below would run past bit 31. A channel
    // without a mask reads as 0.
    if (mask == 0) return 0;
    int low = 0;
    while (!((mask >> low) & 1)) ++low;
    int width = 0;
    while (low + width < 32 && ((mask >> (low + width)) & 1)) ++width;
    const DWORD value = (pixel & mask) >> low;
    // A 5-bit 31 becomes 31 << 3 = 248, not 255, because the low bits stay zero. A 10-bit 0x200
    // becomes 0x200 >> 2 = 128.
    return width <= 8 ? static_cast<int>((value << (8 - width)) & 0xFF) : static_cast<int>(value >> (width - 8));
}

}  // namespace

std::uint32_t TestDib::Rows() const {
    // The height is widened to 64 bits before it is negated, since the lowest LONG has no positive
    // counterpart in 32 bits.
    return static_cast<std::uint32_t>(shape.height < 0 ? -static_cast<std::int64_t>(shape.height) : shape.height);
}

int TestDib::TableEntries() const {
    // Above 8 bits a zero clrUsed means no table at all. Up to 8 bits it means a full one, such as
    // 16 entries for 4 bits.
    if (shape.bitCount > 8) return static_cast<int>(shape.clrUsed);
    return shape.clrUsed != 0 ? static_cast<int>(shape.clrUsed) : 1 << shape.bitCount;
}

const BYTE* TestDib::PictureRow(std::uint32_t y) const {
    // With height 3, picture row 0 is memory row 2. With height -3 it is memory row 0.
    const std::uint32_t memoryRow = shape.height < 0 ? y : Rows() - 1 - y;
    return Pixels() + memoryRow * RowBytes();
}

void TestDib::SetTableEntry(int i, BYTE red, BYTE green, BYTE blue) {
    BYTE* entry = block.data() + shape.headerSize + 4 * i;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
}

int TestDib::Index(std::uint32_t x, std::uint32_t y) const {
    const int bits = shape.bitCount;
    const std::uint32_t bit = x * bits;
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit 4, so the shift
    // is 0 and the low half of the byte is read.
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (PictureRow(y)[bit / 8] >> shift) & ((1 << bits) - 1);
}

std::array<int, 3> TestDib::ExpectedRgb(std::uint32_t x, std::uint32_t y) const {
    const BYTE* row = PictureRow(y);
    switch (shape.bitCount) {
    case 24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 16: {
        const DWORD p = ReadLe(row + 2 * x, 2);
        if (shape.compression == BI_BITFIELDS) {
            return {FieldTo8Bits(p, shape.masks[0]), FieldTo8Bits(p, shape.masks[1]), FieldTo8Bits(p, shape.masks[2])};
        }
        return {static_cast<int>(((p >> 10) & 31) << 3), static_cast<int>(((p >> 5) & 31) << 3),
                static_cast<int>((p & 31) << 3)};
    }
    case 32: {
        const DWORD p = ReadLe(row + 4 * x, 4);
        if (shape.compression == BI_BITFIELDS) {
            return {FieldTo8Bits(p, shape.masks[0]), FieldTo8Bits(p, shape.masks[1]), FieldTo8Bits(p, shape.masks[2])};
        }
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    }
    // Palette depths have no direct colour here, and -1 cannot equal a real sample.
    default: return {-1, -1, -1};
    }
}

PngDibRequest TestDib::Request(const std::string& path, int colorType) const {
    PngDibRequest r;
    r.pszPath = path.c_str();
    r.pHeader = block.data();
    r.pPixels = Pixels();
    r.nColorType = colorType;
    // The sizes cover the whole block and the part from pixelOffset on. The pointers go into the
    // block, so it must not be resized or destroyed while the request is in use.
    r.nHeaderBytes = block.size();
    r.nPixelBytes = block.size() - pixelOffset;
    return r;
}

TestDib MakeDib(const DibShape& shape) {
    TestDib dib;
    dib.shape = shape;

    BITMAPINFOHEADER h{};
    h.biSize = shape.headerSize;
    h.biWidth = shape.width;
    h.biHeight = shape.height;
    h.biPlanes = 1;
    h.biBitCount = shape.bitCount;
    h.biCompression = shape.compression;
    h.biClrUsed = shape.clrUsed;

    const std::uint64_t tableWords = DibColorTableWords(h);
    const bool palette = shape.bitCount == 1 || shape.bitCount == 2 || shape.bitCount == 4 || shape.bitCount == 8;
    dib.pixelOffset = static_cast<std::size_t>(shape.headerSize + 4 * tableWords);
    // A width of zero or less gives empty rows. Cast to unsigned, -1 would ask for about four
    // billion pixels.
    const std::uint64_t rowBytes = DibRowBytes(shape.bitCount, shape.width > 0 ? dib.Width() : 0);
    h.biSizeImage = static_cast<DWORD>(rowBytes * dib.Rows());
    dib.block.assign(dib.pixelOffset + h.biSizeImage, 0);
    // Copied only after biSizeImage is known. The rest of a 108-byte header stays zero, apart from
    // any masks written next.
    std::memcpy(dib.block.data(), &h, sizeof h);

    // Masks: after a 40-byte header, inside a 108-byte one (both at offset 40).
    if (shape.compression == BI_BITFIELDS) {
        for (int c = 0; c < 3; ++c) WriteLe32(dib.block.data() + kInfoHeaderSize + 4 * c, shape.masks[c]);
    }
    // A table whose entries all differ, so a wrong offset or order shows.
    if (palette) {
        for (int i = 0; i < static_cast<int>(tableWords); ++i) {
            // The factors 7 and 13 are odd, so values wrapped to a byte still differ over 256
            // entries. None of those is white: blue reaches 255 only at entry 251, where red is
            // 222. The transparency tests count on that.
            dib.SetTableEntry(i, static_cast<BYTE>(i * 7 + 1), static_cast<BYTE>(i * 13 + 2), static_cast<BYTE>(250 - i));
            dib.block[shape.headerSize + 4 * i + 3] = 0xA5;  // the spare byte is never used
        }
    }

    // Pixels: a fixed pseudo-random pattern in every byte, padding included.
    std::uint32_t state = 0x12345678u ^ (shape.bitCount * 2654435761u) ^ static_cast<std::uint32_t>(shape.width);
    for (std::size_t i = dib.pixelOffset; i < dib.block.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        dib.block[i] = static_cast<BYTE>(state >> 24);
    }
    // Palette images: keep each index below the number of entries.
    if (palette && tableWords > 0 && shape.width > 0) {
        const int bits = shape.bitCount;
        for (std::uint32_t y = 0; y < dib.Rows(); ++y) {
            BYTE* row = dib.PictureRow(y);
            for (std::uint32_t x = 0; x < dib.Width(); ++x) {
                const std::uint32_t bit = x * bits;
                const int shift = 8 - bits - static_cast<int>(bit % 8);
                const int fieldMask = ((1 << bits) - 1) << shift;
                const int index = static_cast<int>((x * 5 + y * 3 + x * x / 7) % tableWords);
                // Only this pixel's bits are replaced, so its neighbours in the byte and the
                // padding noise survive.
                row[bit / 8] = static_cast<BYTE>((row[bit / 8] & ~fieldMask) | (index << shift));
            }
        }
    }
    return dib;
}

}  // namespace imaging_test
