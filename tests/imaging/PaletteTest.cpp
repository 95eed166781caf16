// Palette DIBs (1, 2, 4 and 8 bits) written as palette PNG files of the same
// depth, with the colour table as palette and the indices unchanged.
#include "Expect.h"
#include "TestDib.h"

#include "imaging/PngWriter.h"

namespace imaging_test {
namespace {

using ::testing::ElementsAre;

// One DIB and what its PNG must hold. A shape without clrUsed stands for the full table of 2 to
// the power of bitCount entries, so paletteEntries is 16 for 4 bits, while a clrUsed of 5 gives 5.
struct PaletteCase {
    const char* name;
    DibShape shape;
    int paletteEntries;
    BOOL interlace = FALSE;
};

// GoogleTest finds this function through the namespace of the type and prints the name; without it
// a failing case would be shown as raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

// Many widths leave a row's last byte or its padding partly used: 33 pixels of 1 bit take 5 bytes,
// padded to 8 in the DIB. Negative heights are top-down DIBs, whose first stored row is the top
// one.
const PaletteCase kPaletteCases[] = {
    {"Bits1_AllColors", {.width = 13, .height = 3, .bitCount = 1}, 2},
    {"Bits1_ClrUsed1", {.width = 9, .height = 2, .bitCount = 1, .clrUsed = 1}, 1},
    {"Bits1_Width33", {.width = 33, .height = 4, .bitCount = 1, .clrUsed = 2}, 2},
    {"Bits2_AllColors", {.width = 7, .height = 5, .bitCount = 2}, 4},
    {"Bits4_AllColors", {.width = 7, .height = 4, .bitCount = 4}, 16},
    {"Bits4_ClrUsed5", {.width = 10, .height = 3, .bitCount = 4, .clrUsed = 5}, 5},
    {"Bits8_AllColors", {.width = 17, .height = 16, .bitCount = 8}, 256},
    {"Bits8_ClrUsed16", {.width = 5, .height = 5, .bitCount = 8, .clrUsed = 16}, 16},
    {"Bits8_ClrUsed256", {.width = 3, .height = 2, .bitCount = 8, .clrUsed = 256}, 256},
    {"Bits8_1x1", {.width = 1, .height = 1, .bitCount = 8, .clrUsed = 3}, 3},
    {"V4Header_Bits8", {.headerSize = kV4HeaderSize, .width = 6, .height = 3, .bitCount = 8, .clrUsed = 12}, 12},
    {"TopDown8", {.width = 6, .height = -7, .bitCount = 8, .clrUsed = 40}, 40},
    {"TopDown1", {.width = 11, .height = -3, .bitCount = 1}, 2},
    {"Interlaced4", {.width = 19, .height = 11, .bitCount = 4}, 16, TRUE},
    {"Interlaced8", {.width = 8, .height = 8, .bitCount = 8, .clrUsed = 100}, 100, TRUE},
    {"InterlacedTopDown1", {.width = 21, .height = -13, .bitCount = 1}, 2, TRUE},
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTest, PaletteAndIndicesReadBack) {
    const PaletteCase& c = GetParam();
    Sandbox box;
    TestDib dib = MakeDib(c.shape);
    // The copy is taken before the call so that a write into the caller's memory can be detected.
    const std::vector<BYTE> before = dib.block;
    const std::string path = box.Path("out.png");
    PngDibRequest request = dib.Request(path, kPngColorTypePalette);
    request.bInterlace = c.interlace;

    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    EXPECT_THAT(box.Messages(), ::testing::IsEmpty());
    EXPECT_EQ(dib.block, before) << "the caller's DIB was changed";
    // The exact list also rules out a temporary file left beside the result.
    EXPECT_THAT(box.Entries(), ElementsAre("out.png"));

    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    // The helper only records a failed read and returns, so the test has to stop here before it
    // uses the palette and rows.
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, dib.Width());
    // Rows is compared with the height stored in the PNG, so for a top-down DIB of height -7 it
    // must be 7.
    EXPECT_EQ(png.height, dib.Rows());
    EXPECT_EQ(png.bitDepth, c.shape.bitCount);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.interlace, c.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
    EXPECT_FALSE(png.hasTrns);
    EXPECT_FALSE(png.hasTime);

    // Stops on a wrong size, since the loop below indexes the palette up to the expected count.
    ASSERT_EQ(static_cast<int>(png.palette.size()), c.paletteEntries);
    // The colour table follows the header directly. Each entry has four bytes in the order blue,
    // green, red, reserved, so the red of entry 2 is byte 10.
    const BYTE* table = dib.block.data() + c.shape.headerSize;
    for (int i = 0; i < c.paletteEntries; ++i) {
        EXPECT_EQ(png.palette[i].red, table[4 * i + 2]) << "entry " << i;
        EXPECT_EQ(png.palette[i].green, table[4 * i + 1]) << "entry " << i;
        EXPECT_EQ(png.palette[i].blue, table[4 * i]) << "entry " << i;
    }
    for (std::uint32_t y = 0; y < dib.Rows(); ++y) {
        for (std::uint32_t x = 0; x < dib.Width(); ++x) {
            // An assertion, so that a shifted row ends the test at the first wrong pixel and
            // doesn't report each one.
            ASSERT_EQ(png.Index(x, y), dib.Index(x, y)) << "pixel " << x << ", " << y;
        }
    }
}

// The case name becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Dibs, PaletteTest, ::testing::ValuesIn(kPaletteCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace imaging_test
