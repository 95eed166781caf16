// Truecolour DIBs (16, 24 and 32 bits) written as 8-bit RGB PNG files.
#include "Expect.h"
#include "TestDib.h"

#include "imaging/PngWriter.h"

#include <cstring>

namespace imaging_test {
namespace {

using ::testing::ElementsAre;

struct TruecolorCase {
    const char* name;
    DibShape shape;
    BOOL interlace = FALSE;
};

// Failure messages show the case's name through this overload.
void PrintTo(const TruecolorCase& c, std::ostream* os) { *os << c.name; }

// Masks are listed red, green, blue. Green has six bits here, so its full value 63 becomes 252,
// while the five-bit fields reach 248.
constexpr std::array<DWORD, 3> k565{0xF800, 0x07E0, 0x001F};
constexpr std::array<DWORD, 3> k555{0x7C00, 0x03E0, 0x001F};
constexpr std::array<DWORD, 3> k888{0x00FF0000, 0x0000FF00, 0x000000FF};
// Ten bits a field, with the top two bits of the pixel unused; the low two bits of each field are
// lost in the 8-bit PNG.
constexpr std::array<DWORD, 3> k101010{0x3FF00000, 0x000FFC00, 0x000003FF};
// Red sits in the lowest byte, so the bytes in memory run red, green, blue, the reverse of k888.
constexpr std::array<DWORD, 3> kBgr888{0x000000FF, 0x0000FF00, 0x00FF0000};

// Widths are chosen with and without row padding, as DIB rows are padded to four bytes: 13 pixels
// of 24 bits take 39 bytes and are stored in 40, while 8 pixels of 16 bits fill 16 exactly.
// Negative heights store the top row first.
const TruecolorCase kTruecolorCases[] = {
    {"Bgr24_1x1", {.width = 1, .height = 1, .bitCount = 24}},
    {"Bgr24_OddWidths", {.width = 13, .height = 7, .bitCount = 24}},
    {"Bgr24_Width2", {.width = 2, .height = 3, .bitCount = 24}},
    {"Bgrx32", {.width = 10, .height = 6, .bitCount = 32}},
    {"Rgb555_OddWidth", {.width = 13, .height = 5, .bitCount = 16}},
    {"Rgb555_EvenWidth", {.width = 8, .height = 3, .bitCount = 16}},
    {"BitFields565", {.width = 9, .height = 4, .bitCount = 16, .compression = BI_BITFIELDS, .masks = k565}},
    {"BitFields555", {.width = 5, .height = 2, .bitCount = 16, .compression = BI_BITFIELDS, .masks = k555}},
    {"BitFields32_888", {.width = 7, .height = 3, .bitCount = 32, .compression = BI_BITFIELDS, .masks = k888}},
    {"BitFields32_Bgr", {.width = 4, .height = 4, .bitCount = 32, .compression = BI_BITFIELDS, .masks = kBgr888}},
    {"BitFields32_10Bit", {.width = 6, .height = 5, .bitCount = 32, .compression = BI_BITFIELDS, .masks = k101010}},
    {"V4Header_BitFields565",
     {.headerSize = kV4HeaderSize, .width = 11, .height = 3, .bitCount = 16, .compression = BI_BITFIELDS, .masks = k565}},
    {"V4Header_Bgr24", {.headerSize = kV4HeaderSize, .width = 3, .height = 3, .bitCount = 24}},
    {"TopDown24", {.width = 5, .height = -6, .bitCount = 24}},
    {"TopDown32", {.width = 3, .height = -2, .bitCount = 32}},
    {"TopDown565", {.width = 7, .height = -4, .bitCount = 16, .compression = BI_BITFIELDS, .masks = k565}},
    {"Interlaced24", {.width = 33, .height = 17, .bitCount = 24}, TRUE},
    {"Interlaced555_1x1", {.width = 1, .height = 1, .bitCount = 16}, TRUE},
    {"InterlacedTopDown32", {.width = 10, .height = -9, .bitCount = 32}, TRUE},
};

class TruecolorTest : public ::testing::TestWithParam<TruecolorCase> {};

// Writes each shape and compares the file with ExpectedRgb, which works from the DIB and not from
// the writer's output.
TEST_P(TruecolorTest, EveryPixelReadsBack) {
    const TruecolorCase& c = GetParam();
    Sandbox box;
    TestDib dib = MakeDib(c.shape);
    // Copied before the write so that the header, masks, pixels and padding can all be compared
    // afterwards.
    const std::vector<BYTE> before = dib.block;
    const std::string path = box.Path("out.png");
    PngDibRequest request = dib.Request(path, kPngColorTypeTruecolor);
    request.bInterlace = c.interlace;

    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    EXPECT_THAT(box.Messages(), ::testing::IsEmpty());
    EXPECT_EQ(dib.block, before) << "the caller's DIB was changed";
    // The PNG must be the only file left, so a leftover temporary file would fail here.
    EXPECT_THAT(box.Entries(), ElementsAre("out.png"));

    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, dib.Width());
    // The height is compared with Rows() because shape.height may be negative: -6 means six rows.
    EXPECT_EQ(png.height, dib.Rows());
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, c.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE);
    EXPECT_THAT(png.palette, ::testing::IsEmpty());
    // This request asks for neither a transparent colour nor a time, so neither chunk may appear.
    EXPECT_FALSE(png.hasTrns);
    EXPECT_FALSE(png.hasTime);
    for (std::uint32_t y = 0; y < dib.Rows(); ++y) {
        for (std::uint32_t x = 0; x < dib.Width(); ++x) {
            // ASSERT stops at the first wrong pixel, which keeps one misplaced row from flooding
            // the log.
            ASSERT_EQ(png.Rgb(x, y), dib.ExpectedRgb(x, y)) << "pixel " << x << ", " << y;
        }
    }
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dibs, TruecolorTest, ::testing::ValuesIn(kTruecolorCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The Part's own examples: one pixel in, one RGB triple out.
struct PixelCase {
    const char* name;
    DibShape shape;
    std::vector<BYTE> pixel;  // the DIB's bytes of the one pixel
    std::array<int, 3> rgb;
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// Shapes keep the default 1 x 1 size, and pixel bytes are little-endian: {0x00, 0xF8} is 0xF800,
// red alone in 565. Narrow fields are shifted up with zeros below, so 31 gives 31 * 8 = 248, not
// 255. Wide fields are shifted down: 0x200 gives 128, and 0x003 gives 0. A zero mask gives 0 for
// its colour.
const PixelCase kPixelCases[] = {
    {"Bgr24_010203", {.bitCount = 24}, {0x01, 0x02, 0x03}, {0x03, 0x02, 0x01}},
    {"Bgrx32_332211FF", {.bitCount = 32}, {0x33, 0x22, 0x11, 0xFF}, {0x11, 0x22, 0x33}},
    {"Rgb555_7FFF", {.bitCount = 16}, {0xFF, 0x7F}, {248, 248, 248}},
    {"Rgb555_001F", {.bitCount = 16}, {0x1F, 0x00}, {0, 0, 248}},
    {"Rgb555_TopBitIgnored", {.bitCount = 16}, {0x00, 0x80}, {0, 0, 0}},
    {"BitFields565_FFFF", {.bitCount = 16, .compression = BI_BITFIELDS, .masks = k565}, {0xFF, 0xFF}, {248, 252, 248}},
    {"BitFields565_F800", {.bitCount = 16, .compression = BI_BITFIELDS, .masks = k565}, {0x00, 0xF8}, {248, 0, 0}},
    {"BitFields32_ZeroMask", {.bitCount = 32, .compression = BI_BITFIELDS, .masks = {0x00FF0000, 0, 0x000000FF}},
     {0x44, 0x55, 0x66, 0x77}, {0x66, 0, 0x44}},
    // Wider than 8 bits: the top 8 bits of each field, never wrapped.
    {"BitFields32_10BitFull", {.bitCount = 32, .compression = BI_BITFIELDS, .masks = k101010},
     {0xFF, 0xFF, 0xFF, 0x3F}, {255, 255, 255}},
    {"BitFields32_10BitHalf", {.bitCount = 32, .compression = BI_BITFIELDS, .masks = k101010},
     // red 0x200, green 0x200, blue 0x200
     {0x00, 0x02, 0x08, 0x20}, {128, 128, 128}},
    {"BitFields32_10BitLowBitsDropped", {.bitCount = 32, .compression = BI_BITFIELDS, .masks = k101010},
     // blue 0x003, green 0x3FC, red 0x001
     {0x03, 0xF0, 0x1F, 0x00}, {0, 255, 0}},
};

class PixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelTest, BecomesTheRgbTriple) {
    const PixelCase& c = GetParam();
    Sandbox box;
    TestDib dib = MakeDib(c.shape);
    // Replaces the pattern MakeDib put in the only pixel. The byte list must match the pixel's
    // size: three bytes for 24 bits, leaving the row's padding byte as it was.
    std::memcpy(dib.Pixels(), c.pixel.data(), c.pixel.size());
    const std::string path = box.Path("pixel.png");

    ASSERT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), TRUE);
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    ASSERT_TRUE(png.ok);
    // Rgb(0, 0) reads the first row, so the test stops here unless there is exactly one.
    ASSERT_EQ(png.rows.size(), 1u);
    EXPECT_EQ(png.Rgb(0, 0), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(Examples, PixelTest, ::testing::ValuesIn(kPixelCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace imaging_test
