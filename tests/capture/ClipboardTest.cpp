// The platform's clipboard and global memory blocks, as the copy and the
// capture routines rely on them.
#include "platform/afx/Clipboard.h"
#include "platform/afx/BitmapImpl.h"
#include "support/AppFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstring>

namespace {

// A 2 x 2 packed DIB of 24 bits in a global block: bottom row red, green;
// top row blue, white.
HGLOBAL TwoByTwoDib() {
    const BYTE header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    const BYTE rows[16] = {0, 0, 255, 0, 255, 0, 0, 0,         // bottom: red, green (padded)
                           255, 0, 0, 255, 255, 255, 0, 0};    // top: blue, white
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof header + sizeof rows);
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(p, header, sizeof header);
    std::memcpy(p + sizeof header, rows, sizeof rows);
    return block;
}

TEST(Clipboard, APackedDibBecomesAnImageTheRightWayUp) {
    HGLOBAL dib = TwoByTwoDib();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
    EXPECT_EQ(GlobalSize(dib), 0u);  // the clipboard took the block and freed it
    EXPECT_TRUE(CloseClipboard());
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));
}

TEST(Clipboard, DataOfferedWhileClosedOrUnreadableStaysWithTheCaller) {
    QGuiApplication::clipboard()->setText("kept");
    HGLOBAL dib = TwoByTwoDib();
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), nullptr);  // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Cut short: the header names more pixels than the block holds.
    HGLOBAL cut = GlobalReAlloc(dib, 44, 0);
    ASSERT_EQ(cut, dib);
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), nullptr);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, dib), nullptr);  // wrong format for a block
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(dib), 44u);
    EXPECT_EQ(GlobalFree(dib), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_FALSE(CloseClipboard());
}

TEST(Clipboard, ABitmapGivenToTheClipboardIsNoLongerTheCallers) {
    CDC screen;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 4, 3));
    platform::BitmapFromHandle(bitmap)->image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap.GetSafeHandle()), bitmap.GetSafeHandle());
    EXPECT_EQ(platform::BitmapFromHandle(bitmap.Detach()), nullptr);
    CloseClipboard();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(3, 2), qRgb(10, 20, 30));
}

TEST(GlobalMemory, BlocksKnowTheirSizeAndGrowOnlyWhenTheyMayMove) {
    HGLOBAL block = GlobalAlloc(GPTR, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), static_cast<void*>(block));  // fixed: the handle is the address
    EXPECT_EQ(GlobalSize(block), 8u);
    static_cast<BYTE*>(GlobalLock(block))[7] = 0x5A;
    EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_FIXED), nullptr);
    EXPECT_EQ(GlobalSize(block), 8u);
    HGLOBAL grown = GlobalReAlloc(block, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GlobalSize(grown), 64u);
    const auto* p = static_cast<const BYTE*>(GlobalLock(grown));
    EXPECT_EQ(p[7], 0x5A);
    EXPECT_EQ(p[63], 0);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    // Freed twice: refused and handed back, not freed again.
    EXPECT_EQ(GlobalFree(grown), grown);
    EXPECT_EQ(GlobalLock(grown), nullptr);
}

TEST(GlobalMemory, AFixedBlockShrinksInPlace) {
    // Large enough that the allocator would move it to shrink it.
    HGLOBAL block = GlobalAlloc(GPTR, 4 << 20);
    ASSERT_NE(block, nullptr);
    static_cast<BYTE*>(GlobalLock(block))[15] = 0x5A;
    EXPECT_EQ(GlobalReAlloc(block, 16, 0), block);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(static_cast<const BYTE*>(GlobalLock(block))[15], 0x5A);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace
