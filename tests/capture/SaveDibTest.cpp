// Packed DIBs saved as PNG: where the pixels start after the header (the
// colour table or the masks in between), and bit counts with no PNG type.
#include "imaging/Capture.h"
#include "imaging/Dib.h"
#include "imaging/PngReadBack.h"
#include "support/AppFixture.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

class SaveDibTest : public testing_support::PlayerTest {};

struct WordCase {
    const char* name;
    WORD bits;
    DWORD compression;
    DWORD clrUsed;
    std::vector<DWORD> words;  // between header and pixels
    std::vector<BYTE> row;     // the one pixel row, padded
    Rgb left, right;           // the two pixels
};

std::vector<BYTE> PackedDib(const WordCase& c) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = c.bits;
    h.biCompression = c.compression;
    h.biClrUsed = c.clrUsed;
    std::vector<BYTE> dib(40 + 4 * c.words.size() + c.row.size());
    std::memcpy(dib.data(), &h, 40);
    // An empty table has no data pointer, which memcpy must not see.
    if (!c.words.empty()) std::memcpy(dib.data() + 40, c.words.data(), 4 * c.words.size());
    if (!c.row.empty()) std::memcpy(dib.data() + 40 + 4 * c.words.size(), c.row.data(), c.row.size());
    return dib;
}

// Colour-table entry as stored: blue, green, red, spare.
constexpr DWORD Entry(int r, int g, int b) { return static_cast<DWORD>(b | g << 8 | r << 16); }

// A table of n entries: entry 1 is (40, 50, 60), entry 2 (70, 80, 90), every
// other one a colour no pixel should show.
std::vector<DWORD> Table(std::size_t n) {
    std::vector<DWORD> t(n, Entry(1, 2, 3));
    t[0] = Entry(10, 20, 30);
    if (n > 1) t[1] = Entry(40, 50, 60);
    if (n > 2) t[2] = Entry(70, 80, 90);
    return t;
}

TEST_F(SaveDibTest, PixelsStartAfterTheWordsTheHeaderCallsFor) {
    const Rgb e0{10, 20, 30}, e1{40, 50, 60}, e2{70, 80, 90};
    const WordCase cases[] = {
        {"1 bit, all colours", 1, BI_RGB, 0, Table(2), {0x40, 0, 0, 0}, e0, e1},
        {"4 bits, all colours", 4, BI_RGB, 0, Table(16), {0x12, 0, 0, 0}, e1, e2},
        {"4 bits, 3 colours used", 4, BI_RGB, 3, Table(3), {0x21, 0, 0, 0}, e2, e1},
        {"8 bits, all colours", 8, BI_RGB, 0, Table(256), {2, 1, 0, 0}, e2, e1},
        {"8 bits, 3 colours used", 8, BI_RGB, 3, Table(3), {1, 2, 0, 0}, e1, e2},
        {"16 bits, bit fields", 16, BI_BITFIELDS, 0, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x1F, 0x00}, {248, 0, 0}, {0, 0, 248}},
        {"16 bits, 5-5-5", 16, BI_RGB, 0, {}, {0x00, 0x7C, 0x1F, 0x00}, {248, 0, 0}, {0, 0, 248}},
        {"24 bits", 24, BI_RGB, 0, {}, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0}, {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}},
        {"24 bits, 2 colours used", 24, BI_RGB, 2, Table(2), {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0}, {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}},
        {"32 bits, bit fields", 32, BI_BITFIELDS, 0, {0xFF0000, 0xFF00, 0xFF},
         {0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0}, {0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> dib = PackedDib(c);
        const std::string path = (m_dir / "dib.png").string();
        std::filesystem::remove(path);
        // The block's size is given: a pixel offset past the words would run off its end.
        SaveDibAsPng(path, dib.data(), dib.size());
        ASSERT_TRUE(m_messages.empty()) << m_messages.front();
        const auto png = imaging_test::ReadPng(path);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_TRUE(png.warnings.empty());
        auto at = [&](int x) -> Rgb {
            if (png.colorType == 2) return png.Rgb(x, 0);
            const png_color& e = png.palette.at(png.Index(x, 0));
            return {e.red, e.green, e.blue};
        };
        EXPECT_EQ(png.colorType, c.bits <= 8 ? 3 : 2);
        if (c.bits <= 8) {
            EXPECT_EQ(png.palette.size(), c.words.size());
        }
        EXPECT_EQ(at(0), c.left);
        EXPECT_EQ(at(1), c.right);
    }
}

TEST_F(SaveDibTest, ABitCountWithoutAColourTypeIsRefusedByTheWriter) {
    WordCase c{"12 bits", 12, BI_RGB, 0, {}, {0, 0, 0, 0}, {}, {}};
    const std::vector<BYTE> dib = PackedDib(c);
    const std::string path = (m_dir / "odd.png").string();
    SaveDibAsPng(path, dib.data(), dib.size());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("Invalid color type: ", 0), 0u) << m_messages[0];
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveDibTest, ABlockShorterThanItsHeaderIsRefusedWithoutReadingIt) {
    const BYTE shortBlock[8] = {40, 0, 0, 0, 2, 0, 0, 0};
    const std::string path = (m_dir / "short.png").string();
    SaveDibAsPng(path, shortBlock, sizeof shortBlock);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
