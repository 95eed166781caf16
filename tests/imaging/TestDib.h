// Packed DIBs for the writer's tests, and an independent reading of what a
// DIB pixel should become in the PNG.
#pragma once

#include "imaging/Dib.h"
#include "imaging/PngWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace imaging_test {

struct DibShape {
    DWORD headerSize = kInfoHeaderSize;
    LONG width = 1;
    LONG height = 1;  // negative: top-down
    WORD bitCount = 24;
    DWORD compression = BI_RGB;
    DWORD clrUsed = 0;
    std::array<DWORD, 3> masks{};  // bit fields: red, green, blue
};

// One block: header, colour table or masks (the packed-DIB layout; a 108-byte
// header holds its masks), then the rows, bottom-up unless the height is
// negative. The table and the pixels get a fixed pattern; palette indices
// stay below the table's entry count.
struct TestDib {
    DibShape shape;
    std::vector<BYTE> block;
    std::size_t pixelOffset = 0;

    std::uint32_t Width() const { return static_cast<std::uint32_t>(shape.width); }
    std::uint32_t Rows() const;
    std::size_t RowBytes() const { return static_cast<std::size_t>(DibRowBytes(shape.bitCount, Width())); }
    int TableEntries() const;  // palette images: biClrUsed or 2^bits

    BYTE* Header() { return block.data(); }
    BYTE* Pixels() { return block.data() + pixelOffset; }
    const BYTE* Pixels() const { return block.data() + pixelOffset; }
    // The row shown at picture row y (0 = top).
    const BYTE* PictureRow(std::uint32_t y) const;
    BYTE* PictureRow(std::uint32_t y) { return const_cast<BYTE*>(std::as_const(*this).PictureRow(y)); }

    // Sets colour-table entry i (palette images).
    void SetTableEntry(int i, BYTE red, BYTE green, BYTE blue);
    // Palette images: the index of the pixel at (x, y), y = 0 the top.
    int Index(std::uint32_t x, std::uint32_t y) const;
    // Truecolour images: the expected PNG red, green, blue at (x, y).
    std::array<int, 3> ExpectedRgb(std::uint32_t x, std::uint32_t y) const;

    // A request for the whole block, with its sizes; it keeps path.c_str().
    PngDibRequest Request(const std::string& path, int colorType) const;
};

TestDib MakeDib(const DibShape& shape);

}  // namespace imaging_test
