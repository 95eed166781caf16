// The shrinker behind the default window: its weights, its colours, a slow
// double-precision model of the same filter, and GStreamer's own scaler on a
// real frame.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "platform/media/FrameStore.h"
#include "platform/media/Shrink.h"

using platform::media::ResampleTaps;
using platform::media::Shrinker;
using platform::media::ShrinkVectors;
using platform::media::YuvPlanes;
using platform::media::YuvToRgb;

namespace {

constexpr int kOne = 1 << ResampleTaps::kBits;

TEST(ResampleTaps, WeightsAreWholeCentredAndInside) {
    const struct {
        int in, out;
    } cases[] = {{1920, 420}, {1080, 236}, {960, 420}, {640, 420}, {320, 240}, {240, 480},
                 {37, 16},    {7, 3},      {5, 1},     {1, 4},     {1, 1},     {352, 352}};
    for (const auto& c : cases) {
        const ResampleTaps taps(c.in, c.out);
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        ASSERT_EQ(taps.Width() % ResampleTaps::kBlock, 0);
        ASSERT_LE(taps.Taps(), taps.Width());
        const double scale = double(c.in) / c.out;
        for (int i = 0; i < c.out; ++i) {
            ASSERT_GE(taps.First(i), 0);
            ASSERT_LE(taps.First(i) + taps.Taps(), c.in);
            const int16_t* w = taps.Weights(i);
            int total = 0;
            double moment = 0;
            for (int k = 0; k < taps.Width(); ++k) {
                ASSERT_GE(w[k], 0);
                if (k >= taps.Taps()) {
                    ASSERT_EQ(w[k], 0) << "padding";
                }
                total += w[k];
                moment += double(w[k]) * (taps.First(i) + k);
            }
            ASSERT_EQ(total, kOne) << "output " << i;
            // Away from the edges (where the outermost sample repeats) the
            // weights balance on the output sample's centre, give or take
            // what sampling a triangle at whole positions shifts it.
            const double centre = (i + 0.5) * scale - 0.5;
            const double reach = std::max(scale, 1.0);
            if (centre - reach >= 0 && centre + reach <= c.in - 1) {
                EXPECT_NEAR(moment / kOne, centre, 0.1) << "output " << i;
            }
        }
    }
}

TEST(ResampleTaps, TheSameSizeCopies) {
    const ResampleTaps taps(33, 33);
    for (int i = 0; i < 33; ++i) {
        const int16_t* w = taps.Weights(i);
        for (int k = 0; k < taps.Taps(); ++k) EXPECT_EQ(w[k], taps.First(i) + k == i ? kOne : 0) << i << " " << k;
    }
}

// A planar picture with rows wider than the picture, as decoders leave them,
// of bytes or, past 8 bits, of 16-bit words.
struct Picture {
    Picture(int w, int h, int chromaW, int chromaH, int depth = 8) : bits(depth) {
        const int widths[3] = {w, chromaW, chromaW};
        const int heights[3] = {h, chromaH, chromaH};
        for (int p = 0; p < 3; ++p) {
            width[p] = widths[p];
            height[p] = heights[p];
            stride[p] = (widths[p] + 13) * Bytes();
            data[p].assign(static_cast<size_t>(stride[p]) * heights[p], 0xEE);  // padding: never read
        }
    }
    int Bytes() const { return bits > 8 ? 2 : 1; }
    int Max() const { return (1 << bits) - 1; }
    void Set(int p, int x, int y, int value) {
        uint8_t* at = &data[p][static_cast<size_t>(y) * stride[p] + static_cast<size_t>(x) * Bytes()];
        if (bits > 8) {
            const auto word = static_cast<uint16_t>(value);
            std::memcpy(at, &word, 2);
        } else {
            *at = static_cast<uint8_t>(value);
        }
    }
    int Get(int p, int x, int y) const {
        const uint8_t* at = &data[p][static_cast<size_t>(y) * stride[p] + static_cast<size_t>(x) * Bytes()];
        if (bits == 8) return *at;
        uint16_t word;
        std::memcpy(&word, at, 2);
        return word;
    }
    YuvPlanes Planes() const {
        YuvPlanes planes{};
        for (int p = 0; p < 3; ++p) {
            planes.data[p] = data[p].data();
            planes.stride[p] = stride[p];
            planes.width[p] = width[p];
            planes.height[p] = height[p];
        }
        planes.bits = bits;
        return planes;
    }
    int bits;
    std::vector<uint8_t> data[3];
    int width[3], height[3], stride[3];
};

// The filter as written down: a triangle one output step wide on each side
// (at least one input step), the outermost sample repeated past the edges.
// Chroma on the left sits under luma samples 0, 2, 4... across instead.
// In the picture's own units (0 to 1023 for 10 bits).
std::vector<double> Model(const Picture& in, int p, int outW, int outH, bool chromaLeft = false) {
    const auto weights = [](int from, int to, int i, bool left = false) {
        const double scale = double(from) / to;
        const double reach = std::max(scale, 1.0);
        const double centre = left ? i * scale : (i + 0.5) * scale - 0.5;
        std::vector<double> w(from, 0.0);
        double total = 0;
        for (int x = static_cast<int>(std::floor(centre - reach)); x <= std::ceil(centre + reach); ++x) {
            const double v = 1.0 - std::abs(x - centre) / reach;
            if (v <= 0) continue;
            w[std::clamp(x, 0, from - 1)] += v;
            total += v;
        }
        for (double& v : w) v /= total;
        return w;
    };
    const int w = in.width[p], h = in.height[p];
    std::vector<double> rows(static_cast<size_t>(outH) * w, 0.0);
    for (int i = 0; i < outH; ++i) {
        const auto wy = weights(h, outH, i);
        for (int y = 0; y < h; ++y)
            if (wy[y] > 0)
                for (int x = 0; x < w; ++x)
                    rows[static_cast<size_t>(i) * w + x] += wy[y] * in.Get(p, x, y);
    }
    std::vector<double> out(static_cast<size_t>(outH) * outW, 0.0);
    for (int j = 0; j < outW; ++j) {
        const auto wx = weights(w, outW, j, chromaLeft && p > 0);
        for (int i = 0; i < outH; ++i)
            for (int x = 0; x < w; ++x)
                out[static_cast<size_t>(i) * outW + j] += wx[x] * rows[static_cast<size_t>(i) * w + x];
    }
    return out;
}

TEST(Shrinker, FollowsTheFilterAtAnySizeSubsamplingAndDepth) {
    const struct {
        int w, h, cw, ch, outW, outH;
        bool chromaLeft = false;
        int bits = 8;
    } cases[] = {
        {1280, 720, 640, 360, 420, 236},            // 720p into the default window
        {37, 23, 19, 12, 16, 9},                    // odd sizes: partial vector blocks everywhere
        {33, 17, 17, 9, 33, 17},                    // same size: conversion only, chroma grown
        {70, 36, 35, 18, 70, 36},                   // same size, chroma exactly half each way
        {70, 36, 35, 36, 70, 36},                   // same size, 4:2:2
        {70, 36, 35, 18, 70, 36, true},             // same size, chroma on the left (MPEG-2, H.264)
        {70, 36, 35, 36, 70, 36, true},             // the same in 4:2:2
        {40, 30, 40, 30, 40, 30},                   // same size, 4:4:4
        {64, 48, 32, 48, 20, 15},                   // 4:2:2
        {40, 30, 40, 30, 13, 7},                    // 4:4:4
        {8, 8, 4, 4, 1, 1},                         // one pixel
        {5, 3, 3, 2, 4, 3},                         // a shrink of less than two
        {640, 360, 320, 180, 21, 12},               // a shrink of thirty: many rows and blocks of weights
        {1280, 720, 640, 360, 420, 236, false, 10}, // 10-bit 4:2:0 (H.264 Hi10, HEVC Main 10)
        {1280, 720, 1280, 720, 420, 236, false, 10},// 10-bit 4:4:4
        {37, 23, 19, 12, 16, 9, false, 10},         // 10 bits, odd sizes
        {640, 360, 320, 180, 21, 12, false, 10},    // 10 bits, a shrink of thirty
        {70, 36, 35, 18, 70, 36, true, 10},         // 10 bits, same size, 4:2:0 on the left
        {70, 36, 35, 36, 70, 36, false, 10},        // 10 bits, same size, 4:2:2
        {41, 29, 41, 29, 41, 29, false, 10},        // 10 bits, same size, 4:4:4, odd
        {37, 23, 19, 12, 37, 23, false, 12},        // 12 bits, same size
        {37, 23, 19, 12, 16, 9, false, 12},         // 12 bits, shrunk
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " (" << c.bits << " bits) -> " << c.outW << "x"
                                        << c.outH << (c.chromaLeft ? ", chroma on the left" : ""));
        Picture in(c.w, c.h, c.cw, c.ch, c.bits);
        const int scale = 1 << (c.bits - 8);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < in.height[p]; ++y)
                for (int x = 0; x < in.width[p]; ++x)
                    // Smooth slopes with noise on top, the whole range of values.
                    in.Set(p, x, y,
                           std::clamp(scale * (int(128 + 100 * std::sin(x * 0.21 + p) * std::cos(y * 0.17)) +
                                               int(random() % 41) - 20) +
                                          int(random() % scale),
                                      0, in.Max()));
        const YuvToRgb matrix = YuvToRgb::For(0.299, 0.114, false);
        const auto y = Model(in, 0, c.outW, c.outH);
        const auto u = Model(in, 1, c.outW, c.outH, c.chromaLeft);
        const auto v = Model(in, 2, c.outW, c.outH, c.chromaLeft);
        std::vector<uint32_t> widest;
        for (const auto vectors : {ShrinkVectors::Widest, ShrinkVectors::Sse2}) {
            std::vector<uint32_t> out(static_cast<size_t>(c.outW + 3) * c.outH, 0);
            Shrinker shrinker(vectors);
            YuvPlanes planes = in.Planes();
            planes.chromaLeft = c.chromaLeft;
            ASSERT_TRUE(shrinker.Run(planes, matrix, out.data(), (c.outW + 3) * 4, c.outW, c.outH));
            int worst = 0;
            for (int row = 0; row < c.outH; ++row) {
                for (int col = 0; col < c.outW; ++col) {
                    const size_t i = static_cast<size_t>(row) * c.outW + col;
                    // Deeper samples in 8-bit units: 10-bit limited range is 64 to 940.
                    const double l = 255.0 / 219 * (y[i] / scale - 16);
                    const double cb = 255.0 / 224 * (u[i] / scale - 128);
                    const double cr = 255.0 / 224 * (v[i] / scale - 128);
                    const double kr = 0.299, kb = 0.114, kg = 1 - kr - kb;
                    const double rgb[3] = {l + 2 * (1 - kr) * cr,
                                           l - 2 * kb * (1 - kb) / kg * cb - 2 * kr * (1 - kr) / kg * cr,
                                           l + 2 * (1 - kb) * cb};
                    const uint32_t pixel = out[static_cast<size_t>(row) * (c.outW + 3) + col];
                    ASSERT_EQ(pixel >> 24, 0xffu);
                    const int got[3] = {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
                    for (int k = 0; k < 3; ++k) {
                        const int want = std::clamp(static_cast<int>(std::lround(rgb[k])), 0, 255);
                        worst = std::max(worst, std::abs(got[k] - want));
                    }
                }
                EXPECT_EQ(out[static_cast<size_t>(row) * (c.outW + 3) + c.outW], 0u) << "wrote past the row";
            }
            // Rounding the filtered planes to 8 bits before the colour matrix
            // (which multiplies chroma by up to 2.1) costs up to 3 steps.
            EXPECT_LE(worst, 3) << (vectors == ShrinkVectors::Sse2 ? "SSE2" : "widest");
            // Both do the same sums in whole numbers, only grouped otherwise.
            if (vectors == ShrinkVectors::Widest)
                widest = out;
            else
                EXPECT_EQ(out, widest) << "the widest vectors and SSE2 gave other pixels";
        }
    }
}

TEST(Shrinker, ColoursFollowTheMatrixTheRangeAndTheDepth) {
    const struct {
        const char* name;
        double kr, kb;
        bool full;
        int y, u, v;
        int r, g, b;
        int bits = 8;
    } cases[] = {
        {"BT.601 white", 0.299, 0.114, false, 235, 128, 128, 255, 255, 255},
        {"BT.601 black", 0.299, 0.114, false, 16, 128, 128, 0, 0, 0},
        {"BT.601 red", 0.299, 0.114, false, 81, 90, 240, 255, 0, 0},
        {"BT.601 green", 0.299, 0.114, false, 145, 54, 34, 0, 255, 0},
        {"BT.601 blue", 0.299, 0.114, false, 41, 240, 110, 0, 0, 255},
        {"BT.709 red", 0.2126, 0.0722, false, 63, 102, 240, 255, 0, 0},
        {"BT.709 green", 0.2126, 0.0722, false, 173, 42, 26, 0, 255, 0},
        {"full-range red", 0.299, 0.114, true, 76, 85, 255, 255, 0, 0},
        {"full-range grey", 0.299, 0.114, true, 128, 128, 128, 128, 128, 128},
        {"limited grey", 0.299, 0.114, false, 128, 128, 128, 130, 130, 130},
        {"10-bit white", 0.2126, 0.0722, false, 940, 512, 512, 255, 255, 255, 10},
        {"10-bit black", 0.2126, 0.0722, false, 64, 512, 512, 0, 0, 0, 10},
        {"10-bit BT.709 red", 0.2126, 0.0722, false, 250, 409, 960, 255, 0, 0, 10},
        {"10-bit BT.709 blue", 0.2126, 0.0722, false, 127, 960, 471, 0, 0, 255, 10},
        {"10-bit limited grey", 0.2126, 0.0722, false, 512, 512, 512, 130, 130, 130, 10},
        {"10-bit full-range grey", 0.299, 0.114, true, 512, 512, 512, 128, 128, 128, 10},
    };
    for (const auto& c : cases) {
        Picture in(24, 12, 12, 6, c.bits);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < in.height[p]; ++y)
                for (int x = 0; x < in.width[p]; ++x)
                    in.Set(p, x, y, p == 0 ? c.y : p == 1 ? c.u : c.v);
        // Shrunk and at the picture's own size, which take different passes.
        for (const auto& [w, h] : {std::pair{5, 3}, std::pair{24, 12}}) {
            std::vector<uint32_t> out(static_cast<size_t>(w) * h);
            Shrinker shrinker;
            ASSERT_TRUE(shrinker.Run(in.Planes(), YuvToRgb::For(c.kr, c.kb, c.full), out.data(), w * 4, w, h));
            for (uint32_t pixel : out) {
                EXPECT_NEAR(int(pixel >> 16 & 0xff), c.r, 2) << c.name << " at " << w << "x" << h;
                EXPECT_NEAR(int(pixel >> 8 & 0xff), c.g, 2) << c.name << " at " << w << "x" << h;
                EXPECT_NEAR(int(pixel & 0xff), c.b, 2) << c.name << " at " << w << "x" << h;
            }
        }
    }
}

TEST(Shrinker, RefusesEmptyPictures) {
    Picture in(4, 4, 2, 2);
    uint32_t out[4] = {1, 2, 3, 4};
    Shrinker shrinker;
    const YuvToRgb matrix = YuvToRgb::For(0.299, 0.114, false);
    EXPECT_FALSE(shrinker.Run(in.Planes(), matrix, out, 8, 0, 2));
    EXPECT_FALSE(shrinker.Run(in.Planes(), matrix, nullptr, 8, 2, 2));
    YuvPlanes none = in.Planes();
    none.height[2] = 0;
    EXPECT_FALSE(shrinker.Run(none, matrix, out, 8, 2, 2));
    EXPECT_EQ(out[0], 1u);
}

// One frame of a real GStreamer pipeline from its appsink.
GstSample* PullOne(const char* description) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    if (!pipeline) {
        ADD_FAILURE() << (error ? error->message : "no pipeline");
        g_clear_error(&error);
        return nullptr;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return sample;
}

// The same fine pattern converted by GStreamer's converter (shrunk with
// "bilinear2", or at its own size) and by the shrinker, in each format the
// store converts, mapped by PlanesOf as the store maps a decoder's frame:
// the two agree closely (35 dB and more here; they part only on detail near
// the smaller picture's limit, and a picture moved by half a pixel, sampled
// without a filter, or read at the wrong depth or matrix falls far below).
TEST(Shrinker, AgreesWithGStreamersConverterOnRealFrames) {
    gst_init(nullptr, nullptr);
    // The zone plate is grey and fine: the filters and the depth; the
    // colour bars are saturated: the matrix and the chroma's place.
    const char* const zonePlate = "zone-plate kx2=20 ky2=20 kt=0";
    const char* const bars = "smpte";
    const struct {
        const char* pattern;
        const char* format;
        int outW, outH;
    } cases[] = {
        {zonePlate, "I420", 420, 236},      {zonePlate, "I420", 1280, 720},      {zonePlate, "Y42B", 420, 236},
        {zonePlate, "Y444", 420, 236},      {zonePlate, "Y444", 1280, 720},      {zonePlate, "I420_10LE", 420, 236},
        {zonePlate, "I420_10LE", 1280, 720}, {zonePlate, "I422_10LE", 420, 236}, {zonePlate, "I422_10LE", 1280, 720},
        {zonePlate, "Y444_10LE", 420, 236}, {zonePlate, "Y444_10LE", 1280, 720}, {zonePlate, "Y444_10LE", 639, 359},
        {bars, "I420", 420, 236},           {bars, "I420", 1280, 720},           {bars, "I420_10LE", 420, 236},
        {bars, "I420_10LE", 1280, 720},     {bars, "Y444_10LE", 1280, 720},      {bars, "I422_10LE", 1280, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << ", " << c.format << " -> " << c.outW << "x" << c.outH);
        const std::string pattern = std::string("videotestsrc pattern=") + c.pattern +
                                    " num-buffers=1 ! video/x-raw,format=" + c.format +
                                    ",width=1280,height=720,colorimetry=bt709 ";
        GstSample* source = PullOne((pattern + "! appsink name=out").c_str());
        GstSample* theirs = PullOne((pattern + "! videoconvertscale method=4 dither=none ! video/x-raw,format=BGRx,width=" +
                                     std::to_string(c.outW) + ",height=" + std::to_string(c.outH) +
                                     " ! appsink name=out")
                                        .c_str());
        ASSERT_TRUE(source && theirs);

        GstVideoInfo info;
        ASSERT_TRUE(gst_video_info_from_caps(&info, gst_sample_get_caps(source)));
        GstVideoFrame frame;
        ASSERT_TRUE(gst_video_frame_map(&frame, &info, gst_sample_get_buffer(source), GST_MAP_READ));
        const YuvPlanes planes = platform::media::PlanesOf(frame);
        std::vector<uint32_t> ours(static_cast<size_t>(c.outW) * c.outH);
        Shrinker shrinker;
        ASSERT_TRUE(
            shrinker.Run(planes, YuvToRgb::For(0.2126, 0.0722, false), ours.data(), c.outW * 4, c.outW, c.outH));
        gst_video_frame_unmap(&frame);

        GstVideoInfo theirInfo;
        ASSERT_TRUE(gst_video_info_from_caps(&theirInfo, gst_sample_get_caps(theirs)));
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(theirs);
        ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
        const int theirStride = GST_VIDEO_INFO_PLANE_STRIDE(&theirInfo, 0);
        double squares = 0;
        for (int row = 0; row < c.outH; ++row)
            for (int col = 0; col < c.outW; ++col)
                for (int k = 0; k < 3; ++k) {
                    const int a = int(ours[static_cast<size_t>(row) * c.outW + col] >> (8 * k) & 0xff);
                    const int b = map.data[static_cast<size_t>(row) * theirStride + col * 4 + k];
                    squares += double(a - b) * (a - b);
                }
        gst_buffer_unmap(buffer, &map);
        const double psnr = 10 * std::log10(255.0 * 255.0 / (squares / (ours.size() * 3)));
        // At the picture's own size only the chroma is resampled.
        EXPECT_GT(psnr, 32.0);
        RecordProperty(std::string("psnr ") + c.pattern + " " + c.format + " " + std::to_string(c.outW),
                       std::to_string(psnr));
        gst_sample_unref(source);
        gst_sample_unref(theirs);
    }
}

}  // namespace
