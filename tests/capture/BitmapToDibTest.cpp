// Bitmaps read back as packed DIBs, in the depth of the display they were
// made for, and those DIBs saved as PNG.
#include "imaging/Capture.h"
#include "imaging/Dib.h"
#include "imaging/PngReadBack.h"
#include "platform/afx/BitmapImpl.h"
#include "support/AppFixture.h"

#include <QImage>

#include <cstring>

namespace {

// A 3 x 2 bitmap for a display of the given depth. Top row: red, green,
// blue; bottom row: white, black, white.
class SmallBitmap {
public:
    explicit SmallBitmap(int displayBits) {
        platform::SetDisplayAnswers(0, displayBits);
        CDC screen;
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 3, 2));
        platform::SetDisplayAnswers(0, 0);
        QImage& image = platform::BitmapFromHandle(bitmap)->image;
        const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                   {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) image.setPixel(x, y, pixels[y][x]);
    }
    CBitmap bitmap;
};

using Rgb = std::array<int, 3>;
const Rgb kExpected[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}}};

// What pixel (x, y) holds at a depth: 5-5-5 keeps the top five bits of each
// colour; black and white take a primary to the nearer of the two, black;
// the other depths show these colours exactly.
Rgb Expected(int x, int y, int bits) {
    const Rgb& c = kExpected[y][x];
    if (bits == 16) return {c[0] & 0xF8, c[1] & 0xF8, c[2] & 0xF8};
    if (bits == 1) return c == Rgb{255, 255, 255} ? c : Rgb{0, 0, 0};
    return c;
}

// The colour of pixel (x, y), counted from the top, of a packed DIB.
Rgb DibPixel(const BYTE* dib, int x, int y) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const BYTE* row = dib + DibPixelOffset(h) + DibRowBytes(h.biBitCount, h.biWidth) * (h.biHeight - 1 - y);
    const BYTE* table = dib + h.biSize;
    switch (h.biBitCount) {
    case 32:
    case 24: {
        const BYTE* p = row + x * (h.biBitCount / 8);
        return {p[2], p[1], p[0]};
    }
    case 16: {
        const int p = row[2 * x] | row[2 * x + 1] << 8;
        return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p << 3) & 0xF8};
    }
    default: {
        const int perByte = 8 / h.biBitCount;
        const int index = (row[x / perByte] >> (8 - h.biBitCount * (1 + x % perByte))) & ((1 << h.biBitCount) - 1);
        return {table[4 * index + 2], table[4 * index + 1], table[4 * index]};
    }
    }
}

TEST(BitmapToDib, BitFieldsAreRefusedAtOnce) {
    SmallBitmap b(32);
    DWORD size = 12345;
    EXPECT_EQ(BitmapToDib(b.bitmap, BI_BITFIELDS, nullptr, &size), nullptr);
    EXPECT_EQ(size, 12345u);
}

TEST(BitmapToDib, NoBitmapGivesNoBlock) {
    CBitmap empty;
    DWORD size = 0;
    EXPECT_EQ(BitmapToDib(empty, BI_RGB, nullptr, &size), nullptr);
}

TEST(BitmapToDib, TheBlockHoldsExactlyHeaderTableAndPixelsInTheDisplaysDepth) {
    const struct {
        int bits;
        std::size_t colors;
        std::size_t rowBytes;
    } cases[] = {{32, 0, 12}, {24, 0, 12}, {16, 0, 8}, {8, 256, 4}, {4, 16, 4}, {1, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        SmallBitmap b(c.bits);
        DWORD size = 0;
        HGLOBAL dib = BitmapToDib(b.bitmap, BI_RGB, nullptr, &size);
        ASSERT_NE(dib, nullptr);
        const std::size_t expected = 40 + 4 * c.colors + c.rowBytes * 2;
        EXPECT_EQ(size, expected);
        EXPECT_EQ(GlobalSize(dib), expected);
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes, sizeof h);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 3);
        EXPECT_EQ(h.biHeight, 2);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biCompression, BI_RGB);
        // Completed by the first read, before the pixels had room.
        EXPECT_EQ(h.biSizeImage, c.rowBytes * 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(DibPixel(bytes, x, y), Expected(x, y, c.bits)) << x << "," << y;
        EXPECT_EQ(GlobalFree(dib), nullptr);
    }
}

class SavedCapture : public testing_support::PlayerTest {};

TEST_F(SavedCapture, CapturesOfEveryDepthSaveWithTheirPixelsInPlace) {
    const struct {
        int bits;
        int colorType;
        int bitDepth;
        std::size_t palette;
    } cases[] = {{32, 2, 8, 0}, {24, 2, 8, 0}, {16, 2, 8, 0}, {8, 3, 8, 256}, {4, 3, 4, 16}, {1, 3, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        SmallBitmap b(c.bits);
        DWORD size = 0;
        HGLOBAL dib = BitmapToDib(b.bitmap, BI_RGB, nullptr, &size);
        ASSERT_NE(dib, nullptr);
        const std::string path = (m_dir / "capture.png").string();
        SaveDibAsPng(path, GlobalLock(dib), size);
        GlobalFree(dib);
        const auto png = imaging_test::ReadPng(path);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_TRUE(png.warnings.empty());
        EXPECT_EQ(png.colorType, c.colorType);
        EXPECT_EQ(png.bitDepth, c.bitDepth);
        EXPECT_EQ(png.palette.size(), c.palette);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                Rgb got;
                if (c.colorType == 2) {
                    got = png.Rgb(x, y);
                } else {
                    const png_color& e = png.palette.at(png.Index(x, y));
                    got = {e.red, e.green, e.blue};
                }
                EXPECT_EQ(got, Expected(x, y, c.bits)) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

}  // namespace
