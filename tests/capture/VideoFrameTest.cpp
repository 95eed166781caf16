// The current video frame taken from the real graph and saved as PNG.
#include "capture/Bars.h"
#include "imaging/Capture.h"
#include "imaging/PngReadBack.h"
#include "imaging/VideoFrame.h"
#include "res/Resource.h"
#include "support/AppFixture.h"

#include <cstdint>
#include <cstring>

using capture_test::CheckBars;
using capture_test::Rgb;
using testing_support::MediaDir;
using testing_support::PlayerTest;

namespace {

class VideoFrameTest : public PlayerTest {};

// Reads a grabbed frame in place. It owns nothing, so it is valid only while the CVideoFrame keeps
// its buffer.
struct DibView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const BYTE* pixels = nullptr;  // 32-bit rows, bottom-up

    // Takes y from the top, while memory starts with the bottom row. In a 352 x 240 frame, At(0,
    // 239) reads offset 0 and At(0, 0) reads (239 * 352 + 0) * 4 = 336512. Bytes are stored blue,
    // green, red, hence the reversed order.
    Rgb At(int x, int y) const {
        const BYTE* p = pixels + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {p[2], p[1], p[0]};
    }
};

DibView ViewOf(const CVideoFrame& frame) {
    DibView v;
    // Width and height are at bytes 4 and 8 of the 40-byte BITMAPINFOHEADER, and the pixels follow
    // it directly. Copying the bytes avoids reading integers through a BYTE pointer.
    std::memcpy(&v.width, frame.m_pBuffer + 4, 4);
    std::memcpy(&v.height, frame.m_pBuffer + 8, 4);
    v.pixels = frame.m_pBuffer + 40;
    return v;
}

TEST_F(VideoFrameTest, AGrabbedFrameSavesAsAPngWithItsOwnPixels) {
    ASSERT_TRUE(Start({(MediaDir() / "short.mpg").string()}));
    CVideoFrame frame;
    ASSERT_TRUE(frame.GrabCurrentImage(Doc()->m_pGraph));
    // Header plus four bytes a pixel: 40 + 337920 = 337960. The pixel reads below depend on this
    // size.
    ASSERT_EQ(frame.m_nSize, 40 + 352 * 240 * 4);
    const DibView dib = ViewOf(frame);
    ASSERT_EQ(dib.width, 352);
    ASSERT_EQ(dib.height, 240);
    // The bars are checked before saving too, which tells a bad grab from a bad PNG.
    EXPECT_EQ(CheckBars(0, 0, 352, 240, [&](int x, int y) { return dib.At(x, y); }), "");

    const std::string path = (m_dir / "frame.png").string();
    SaveDibAsPng(path, frame.m_pBuffer, static_cast<std::size_t>(frame.m_nSize));
    EXPECT_TRUE(m_messages.empty());
    const auto png = imaging_test::ReadPng(path);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_TRUE(png.warnings.empty());
    EXPECT_EQ(png.width, 352u);
    EXPECT_EQ(png.height, 240u);
    // Colour type 2 is plain RGB, so the fourth byte of each DIB pixel is not in the file.
    EXPECT_EQ(png.colorType, 2);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.interlace, 1);
    EXPECT_TRUE(png.hasTime);
    ASSERT_TRUE(png.hasTrns);
    EXPECT_EQ(png.transColor.red, 255);
    // Every pixel as the renderer gave it; the first pixel in memory is the
    // bottom-left one.
    int mismatches = 0;
    // Counted rather than expected one by one, so a wrong picture gives one failure instead of up
    // to 84480.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 352; ++x)
            if (png.Rgb(x, y) != dib.At(x, y)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(CheckBars(0, 0, 352, 240, [&](int x, int y) { return png.Rgb(x, y); }), "");
}

TEST_F(VideoFrameTest, WithoutAVideoPictureNothingIsGrabbed) {
    const struct {
        const char* name;
        const char* file;      // started on this file
        bool emptyDocument;    // then File New
    } cases[] = {
        {"audio only", "clip.wav", false},
        {"no medium", "short.mpg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start({(MediaDir() / c.file).string()}));
        if (c.emptyDocument) Command(ID_FILE_NEW);
        CVideoFrame frame(16);  // something held before: the failure must not keep it half-replaced
        EXPECT_FALSE(frame.GrabCurrentImage(Doc()->m_pGraph));
        // Both outcomes are allowed: emptied, with size 0 and a null pointer, or still holding a
        // buffer with a non-zero size. A size that disagrees with the pointer fails.
        EXPECT_TRUE(frame.m_nSize == 0 ? frame.m_pBuffer == nullptr : frame.m_pBuffer != nullptr);
        EXPECT_TRUE(m_messages.empty());
        Finish();
    }
}

TEST(VideoFrame, WithoutAGraphNothingIsGrabbed) {
    CVideoFrame frame;
    EXPECT_FALSE(frame.GrabCurrentImage(nullptr));
    EXPECT_EQ(frame.m_nSize, 0);
    EXPECT_EQ(frame.m_pBuffer, nullptr);
}

TEST(VideoFrame, TheSizedConstructorHoldsABufferOfThatSize) {
    CVideoFrame frame(100);
    EXPECT_EQ(frame.m_nSize, 100);
    ASSERT_NE(frame.m_pBuffer, nullptr);
    // Size 0 gives a null pointer, not an empty allocation, the same state as a
    // default-constructed frame.
    CVideoFrame none(0);
    EXPECT_EQ(none.m_nSize, 0);
    EXPECT_EQ(none.m_pBuffer, nullptr);
}

}  // namespace
