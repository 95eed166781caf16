// The vector span loops (SSE2, and AVX2 where the processor has it) against
// the plain per-pixel loop, which defines the pixels: every mode, textures
// that take each way of finding texels, every span length up to a few
// vectors and every start within a vector, over a target where some pixels
// are nearer and some farther. Colour and depth must match bit for bit, and
// nothing outside the span may change.
#include "platform/rm/RasterizerSpans.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

std::uint32_t Next(std::uint32_t& x) {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
}

// Premultiplied texels: colour channels no larger than alpha, some opaque.
std::vector<std::uint32_t> Texels(int w, int h, std::uint32_t seed) {
    std::vector<std::uint32_t> t(static_cast<std::size_t>(w) * h);
    for (auto& p : t) {
        const std::uint32_t r = Next(seed), a = (r & 1) ? 255 : (r >> 8) & 255;
        p = (a << 24) | (((r >> 2) & 255) * a / 255 << 16) | (((r >> 5) & 255) * a / 255 << 8) | ((r >> 11) & 255) * a / 255;
    }
    return t;
}

struct TextureCase {
    const char* name;
    int width, height;
    bool wrapped;  // with the pair layout the fast paths read
};

// A power of two, another size, each also without the pair layout, and
// sizes past what 32-bit lanes address.
const TextureCase kTextures[] = {
    {"8x4", 8, 4, true},        {"5x3", 5, 3, true},        {"8x4 packed", 8, 4, false},
    {"5x3 packed", 5, 3, false}, {"1x1", 1, 1, true},        {"131072x1", 131072, 1, true},
    {"17000x1", 17000, 1, true},
};

// Texture coordinates and their steps along the span, chosen so that runs
// stay near a texel, sweep across the texture many times, start far off or
// negative, or look at a plane seen edge-on (q through zero).
struct CoordCase {
    const char* name;
    float s, t, q, ds, dt, dq;
};

const CoordCase kCoords[] = {
    {"magnified", 0.30f, 0.60f, 1.0f, 0.013f, -0.007f, 0.0f},
    {"tilted", 0.20f, 0.10f, 0.5f, 0.021f, 0.009f, 0.011f},
    {"minified", -1.7f, 2.3f, 1.0f, 0.93f, -0.41f, 0.002f},
    {"far off", 2.5e6f, -3.1e6f, 1.0f, 1.0e5f, 3.0f, 0.0f},
    {"through the eye", 0.5f, 0.5f, 0.05f, 0.02f, -0.03f, -0.01f},
    {"receding past reach", 5.0e5f, 0.3f, 1.0f, 10.0f, 0.01f, -0.004f},  // |u| passes 1e6 near pixel 125
};

// Long spans, past the batches of eight runs that perspective walks are
// stepped in (64 pixels) and their ends, beside every length up to kLongest.
const int kLongSpans[] = {63, 64, 65, 71, 72, 127, 128, 129, 135, 136, 137, 200, 513};

struct Target {
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
};

// A row of premultiplied colours and depths around 0.5.
Target MakeTarget(std::size_t n, std::uint32_t seed) {
    Target t;
    t.color.resize(n);
    t.depth.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t r = Next(seed), a = (r >> 3) & 255;
        t.color[i] = (a << 24) | ((r & 255) * a / 255 << 16) | (((r >> 4) & 255) * a / 255 << 8) | ((r >> 9) & 255) * a / 255;
        t.depth[i] = 0.3f + 0.4f * static_cast<float>(Next(seed) & 1023) / 1023.0f;
    }
    t.depth[n / 2] = std::numeric_limits<float>::quiet_NaN();  // never passes
    return t;
}

std::string ModeName(const rm::SpanMode& m) {
    return std::string(m.texture ? "textured" : "untextured") + (m.blend ? " blend" : " opaque") +
           (m.gouraud ? " gouraud" : " flat") + (m.perspective ? " perspective" : "");
}

std::vector<rm::SpanMode> AllModes() {
    std::vector<rm::SpanMode> modes;
    for (bool texture : {false, true})
        for (bool blend : {false, true})
            for (bool gouraud : {false, true})
                for (bool perspective : {false, true})
                    if (texture || !perspective) modes.push_back({texture, blend, gouraud, perspective});
    return modes;
}

// One span drawn by the plain loop and by the level, from the same target.
void ExpectSameSpan(rm::SpanLevel level, const rm::SpanMode& mode, rm::Span span, int offset, const Target& start,
                    const std::string& what) {
    constexpr int kMargin = 8;
    Target plain = start, vector = start;
    auto draw = [&](rm::SpanLevel l, Target& t) {
        span.color = t.color.data() + kMargin + offset;
        span.depth = t.depth.data() + kMargin + offset;
        rm::PickSpanFill(l, mode)(span);
    };
    draw(rm::SpanLevel::Plain, plain);
    draw(level, vector);
    for (std::size_t i = 0; i < start.color.size(); ++i) {
        const long x = static_cast<long>(i) - kMargin - offset;
        ASSERT_EQ(vector.color[i], plain.color[i]) << what << " pixel " << x;
        ASSERT_EQ(std::memcmp(&vector.depth[i], &plain.depth[i], sizeof(float)), 0)
            << what << " depth of pixel " << x << ": " << vector.depth[i] << " vs " << plain.depth[i];
        if (x < 0 || x >= span.n) {
            ASSERT_EQ(plain.color[i], start.color[i]) << what << " drew outside the span at " << x;
            ASSERT_EQ(std::memcmp(&plain.depth[i], &start.depth[i], sizeof(float)), 0) << what << " outside at " << x;
        }
    }
}

class SpanFill : public ::testing::TestWithParam<rm::SpanLevel> {};

TEST_P(SpanFill, EqualsThePlainLoopAtEveryLengthAndStart) {
    const rm::SpanLevel level = GetParam();
    if (!rm::Supported(level)) GTEST_SKIP() << "the processor lacks this level";
    constexpr int kLongest = 41;
    std::vector<int> lengths;
    for (int n = 0; n <= kLongest; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), std::begin(kLongSpans), std::end(kLongSpans));
    const Target start = MakeTarget(static_cast<std::size_t>(lengths.back()) + 32, 7);
    for (const TextureCase& tc : kTextures) {
        const std::vector<std::uint32_t> pixels = Texels(tc.width, tc.height, 11);
        const std::vector<std::uint32_t> wrapped = rm::WrapTexels(pixels.data(), tc.width, tc.height);
        const rm::SpanTexture texture(rm::RasterTexture{pixels.data(), tc.width, tc.height, tc.wrapped ? wrapped.data() : nullptr});
        for (const rm::SpanMode& mode : AllModes()) {
            if (!mode.texture && &tc != &kTextures[0]) continue;  // the texture does not matter
            for (const CoordCase& cc : kCoords) {
                rm::Span span;
                span.texture = mode.texture ? &texture : nullptr;
                span.z0 = 0.2f;
                span.c = {200 << 16, 90 << 16, 255 << 16, 140 << 16};
                span.s = cc.s, span.t = cc.t, span.q = cc.q, span.ds = cc.ds, span.dt = cc.dt, span.dq = cc.dq;
                for (const int n : lengths) {
                    span.n = n;
                    // Nearer than the target at first, farther later.
                    span.dz = n > kLongest ? 0.5f / static_cast<float>(n) : 0.013f;
                    // Colours stay within 0..255 along the span, as the rasteriser keeps them.
                    span.dc = {n > 1 ? -(200 << 16) / (n - 1) : 0, (2 << 16) + 12345, -(1 << 16) / 3, (1 << 16) / 7};
                    if (n > kLongest) span.dc = {-(200 << 16) / n, (160 << 16) / n + 7, -(250 << 16) / n, (110 << 16) / n};
                    for (int offset = 0; offset < 8; ++offset) {
                        const std::string what = ModeName(mode) + ", " + tc.name + ", " + cc.name + ", n " +
                                                 std::to_string(n) + ", start " + std::to_string(offset);
                        ExpectSameSpan(level, mode, span, offset, start, what);
                        if (HasFatalFailure()) return;
                    }
                }
            }
        }
    }
}

// Pages whose end is followed by one that may not be touched.
class GuardedPages {
public:
    explicit GuardedPages(std::size_t bytes) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_usable = (bytes + page - 1) / page * page;
        m_size = m_usable + page;
        m_base = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_base != MAP_FAILED) mprotect(static_cast<char*>(m_base) + m_usable, page, PROT_NONE);
    }
    ~GuardedPages() {
        if (m_base != MAP_FAILED) munmap(m_base, m_size);
    }
    bool Ok() const { return m_base != MAP_FAILED; }
    // The last count elements before the guard.
    template <typename T>
    T* End(std::size_t count) const {
        return reinterpret_cast<T*>(static_cast<char*>(m_base) + m_usable) - count;
    }

private:
    void* m_base;
    std::size_t m_size = 0, m_usable = 0;
};

// A span that ends where the target's memory ends (the last pixel of the
// last row) must not read or write beyond it.
TEST_P(SpanFill, TouchesNothingPastTheLastPixel) {
    const rm::SpanLevel level = GetParam();
    if (!rm::Supported(level)) GTEST_SKIP() << "the processor lacks this level";
    GuardedPages colors(64 * 4), depths(64 * 4);
    ASSERT_TRUE(colors.Ok() && depths.Ok());
    const std::vector<std::uint32_t> pixels = Texels(8, 8, 3);
    const std::vector<std::uint32_t> wrapped = rm::WrapTexels(pixels.data(), 8, 8);
    const rm::SpanTexture texture(rm::RasterTexture{pixels.data(), 8, 8, wrapped.data()});
    for (const rm::SpanMode& mode : AllModes())
        for (int n = 1; n <= 17; ++n) {
            rm::Span span;
            span.n = n;
            span.color = colors.End<std::uint32_t>(n);
            span.depth = depths.End<float>(n);
            std::fill(span.color, span.color + n, 0x80402010u);
            std::fill(span.depth, span.depth + n, 1.0f);
            span.z0 = 0.5f;
            span.c = {255 << 16, 255 << 16, 255 << 16, 128 << 16};
            span.q = 1.0f, span.ds = 0.01f, span.dt = 0.02f;
            span.texture = mode.texture ? &texture : nullptr;
            rm::PickSpanFill(level, mode)(span);
            EXPECT_NE(span.color[n - 1], 0x80402010u) << ModeName(mode) << ", n " << n << ": the last pixel was not drawn";
        }
}

INSTANTIATE_TEST_SUITE_P(Levels, SpanFill, ::testing::Values(rm::SpanLevel::Sse2, rm::SpanLevel::Avx2),
                         [](const ::testing::TestParamInfo<rm::SpanLevel>& test) {
                             return test.param == rm::SpanLevel::Sse2 ? std::string("Sse2") : std::string("Avx2");
                         });

}  // namespace
