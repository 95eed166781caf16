// The transparent colour and the time chunk, as the frame-capture save routine asks
// for them (white transparent, time written, interlaced).
#include "Expect.h"
#include "TestDib.h"

#include "imaging/PngWriter.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace imaging_test {
namespace {

// One constant serves both kinds of image. The palette cases expect entries such as 3, 9 or 255 to
// match it, so the comparison there is by colour, not by index.
constexpr PngColor16 kWhite{0, 255, 255, 255, 0};

// Paints picture pixel (x, y) of a 24-bit DIB.
void Paint24(TestDib& dib, std::uint32_t x, std::uint32_t y, BYTE red, BYTE green, BYTE blue) {
    // Three bytes a pixel, stored blue, green, red: x = 4 starts at byte 12. PictureRow counts y
    // from the top, whichever way the rows are stored.
    BYTE* p = dib.PictureRow(y) + 3 * x;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

// Alpha 0 is expected at the two painted pixels and nowhere else, so the pattern from MakeDib must
// hold no pure white of its own at this size.
TEST(TransparencyTest, TruecolorWhiteBecomesTransparent) {
    Sandbox box;
    TestDib dib = MakeDib({.width = 5, .height = 3, .bitCount = 24});
    Paint24(dib, 0, 0, 255, 255, 255);
    Paint24(dib, 4, 2, 255, 255, 255);
    Paint24(dib, 1, 1, 255, 255, 254);  // near white stays opaque
    const std::string path = box.Path("white.png");
    PngDibRequest request = dib.Request(path, kPngColorTypeTruecolor);
    request.pTransColor = &kWhite;

    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    ASSERT_TRUE(png.hasTrns);
    EXPECT_EQ(png.transColor.red, 255);
    EXPECT_EQ(png.transColor.green, 255);
    EXPECT_EQ(png.transColor.blue, 255);

    // The second read checks the effect of the chunk, not just its content. A row holds four bytes
    // a pixel with alpha last, so pixel 4 has its alpha at byte 19.
    const auto rgba = ReadPngAsRgba(path);
    ASSERT_EQ(rgba.size(), 3u);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 5; ++x) {
            const bool white = (x == 0 && y == 0) || (x == 4 && y == 2);
            EXPECT_EQ(rgba[y][4 * x + 3], white ? 0 : 255) << "pixel " << x << ", " << y;
        }
    }
}

// Palette images get an alpha table that clears every entry equal to the
// transparent colour (and no tRNS chunk when no entry is): a valid file,
// never the chunk that declares data it does not carry.
struct PaletteTrnsCase {
    const char* name;
    DibShape shape;
    // Must be ascending, because the test takes the last one for the length of the alpha table,
    // and each must lie below the table's entry count.
    std::vector<int> whiteEntries;
    BOOL interlace = FALSE;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const PaletteTrnsCase& c, std::ostream* os) { *os << c.name; }

// The white entries cover none, one, several, the first and the last of a table. Entry 255 exists
// because an 8-bit shape with clrUsed 0 has 2^8 entries.
const PaletteTrnsCase kPaletteTrnsCases[] = {
    {"NoWhiteEntry", {.width = 6, .height = 4, .bitCount = 8, .clrUsed = 20}, {}},
    {"OneWhiteEntry", {.width = 6, .height = 4, .bitCount = 4}, {5}},
    {"TwoWhiteEntries", {.width = 9, .height = 5, .bitCount = 8, .clrUsed = 12}, {3, 9}},
    {"WhiteFirstEntry1Bit", {.width = 12, .height = 3, .bitCount = 1}, {0}},
    {"WhiteLastEntryInterlaced", {.width = 7, .height = 7, .bitCount = 8}, {255}, TRUE},
};

class PaletteTrnsTest : public ::testing::TestWithParam<PaletteTrnsCase> {};

TEST_P(PaletteTrnsTest, WhiteEntriesBecomeTransparent) {
    const PaletteTrnsCase& c = GetParam();
    Sandbox box;
    TestDib dib = MakeDib(c.shape);
    // The other entries keep the pattern's colours, none of which may be white, or the expected
    // alpha values would be wrong.
    for (int i : c.whiteEntries) dib.SetTableEntry(i, 255, 255, 255);
    const std::string path = box.Path("palette.png");
    PngDibRequest request = dib.Request(path, kPngColorTypePalette);
    request.pTransColor = &kWhite;
    request.bInterlace = c.interlace;

    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    EXPECT_THAT(box.Messages(), ::testing::IsEmpty());
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_PALETTE);
    // Returns before back() below, which is undefined on an empty vector.
    if (c.whiteEntries.empty()) {
        EXPECT_FALSE(png.hasTrns);
        return;
    }
    ASSERT_TRUE(png.hasTrns);
    const int last = c.whiteEntries.back();
    // A tRNS chunk may be shorter than the palette, and entries past its end count as opaque. The
    // table is expected to stop at the last white entry: {3, 9} gives 10 values, 0 at 3 and 9 and
    // 255 elsewhere.
    ASSERT_EQ(static_cast<int>(png.transAlpha.size()), last + 1);
    for (int i = 0; i <= last; ++i) {
        const bool white = std::find(c.whiteEntries.begin(), c.whiteEntries.end(), i) != c.whiteEntries.end();
        EXPECT_EQ(png.transAlpha[i], white ? 0 : 255) << "entry " << i;
    }

    const auto rgba = ReadPngAsRgba(path);
    ASSERT_EQ(rgba.size(), dib.Rows());
    for (std::uint32_t y = 0; y < dib.Rows(); ++y) {
        for (std::uint32_t x = 0; x < dib.Width(); ++x) {
            // Alpha is predicted from the index stored in the DIB, so a shifted row or a wrongly
            // unpacked 1-bit or 4-bit pixel shows up here too.
            const int index = dib.Index(x, y);
            const bool white = std::find(c.whiteEntries.begin(), c.whiteEntries.end(), index) != c.whiteEntries.end();
            EXPECT_EQ(rgba[y][4 * x + 3], white ? 0 : 255) << "pixel " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteTrnsTest, ::testing::ValuesIn(kPaletteTrnsCases),
                         [](const auto& test) { return std::string(test.param.name); });

// png_time holds the full year and months from 1, while tm counts years from 1900 and months from
// 0: March 2024 becomes 124 and 2. timegm reads the fields as UTC, so the machine's time zone has
// no effect.
std::time_t FromPngTime(const png_time& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return timegm(&tm);
}

TEST(TimeChunkTest, RecordsTheUtcTimeOfWriting) {
    Sandbox box;
    TestDib dib = MakeDib({.width = 4, .height = 4, .bitCount = 32});
    const std::string path = box.Path("time.png");
    PngDibRequest request = dib.Request(path, kPngColorTypeTruecolor);
    request.bWriteTime = TRUE;

    // Both clock readings and the chunk have whole-second resolution, so the written time must lie
    // between them inclusively, even if a second ticks over during the write.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    const std::time_t after = std::time(nullptr);

    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    ASSERT_TRUE(png.hasTime);
    const std::time_t written = FromPngTime(png.time);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
}

// Everything the frame-capture save routine asks for at once, on both kinds.
TEST(SaveRequestTest, InterlacedTimedWhiteTransparent) {
    for (const DibShape shape : {DibShape{.width = 31, .height = 9, .bitCount = 32},
                               DibShape{.width = 31, .height = 9, .bitCount = 8}}) {
        // Names the bit depth in a failure message, since both shapes run through the same lines.
        SCOPED_TRACE(shape.bitCount);
        Sandbox box;
        TestDib dib = MakeDib(shape);
        const bool palette = shape.bitCount <= 8;
        // Only the palette image needs a white entry to get a tRNS chunk. For truecolour the chunk
        // simply states the colour, so it is expected though no pixel is painted white here.
        if (palette) dib.SetTableEntry(7, 255, 255, 255);
        const std::string path = box.Path("save.png");
        PngDibRequest request = dib.Request(path, palette ? kPngColorTypePalette : kPngColorTypeTruecolor);
        request.bInterlace = TRUE;
        request.bWriteTime = TRUE;
        request.pTransColor = &kWhite;

        ASSERT_EQ(WriteDibAsPng(request), TRUE);
        EXPECT_THAT(box.Messages(), ::testing::IsEmpty());
        const PngReadBack png = ReadPng(path);
        ExpectCleanRead(png);
        EXPECT_EQ(png.interlace, PNG_INTERLACE_ADAM7);
        EXPECT_TRUE(png.hasTime);
        EXPECT_TRUE(png.hasTrns);
        EXPECT_EQ(png.colorType, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB);
    }
}

}  // namespace
}  // namespace imaging_test
