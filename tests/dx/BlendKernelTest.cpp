// The vector blend kernels against the plain per-pixel formula, at every
// length up to a few vectors, so the wide paths and every tail are covered.
#include "platform/dx/BlendKernels.h"
#include "platform/dx/PixelKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Checks the row blend kernels against references worked out one pixel at a time: MixRowFast and
// MixRowByField against dx::Mix, FastFloor against std::floor. Samples feeds both row tests with
// repeatable pseudo-random premultiplied pixels, and a different seed for each source keeps the
// two rows apart. Each output row is one element longer than the length handed to the kernel and
// starts filled with a marker, so a store past n shows up as a changed last element.
std::vector<std::uint32_t> Samples(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint32_t> v(n);
    std::uint32_t x = seed;
    for (auto& s : v) {
        x = x * 1664525u + 1013904223u;
        // The alpha scales the channels below it: with a = 128, a channel of 200 becomes 200 * 128
        // / 255 = 100.
        const std::uint32_t a = x >> 24;
        // premultiplied: colour channels no larger than alpha
        s = (a << 24) | (((x >> 16) & 255) * a / 255 << 16) | (((x >> 8) & 255) * a / 255 << 8) | ((x & 255) * a / 255);
    }
    return v;
}

TEST(BlendKernels, MixRowFastEqualsThePerPixelMix) {
    for (long n = 0; n <= 37; ++n) {
        const auto a = Samples(n, 1), b = Samples(n, 2);
        for (std::uint32_t w : {0u, 1u, 77u, 128u, 255u, 256u}) {
            std::vector<std::uint32_t> out(n + 1, 0xABABABABu);
            dx::MixRowFast(a.data(), b.data(), w, out.data(), n);
            for (long i = 0; i < n; ++i) ASSERT_EQ(out[i], dx::Mix(a[i], b[i], w)) << "n " << n << " w " << w << " i " << i;
            EXPECT_EQ(out[n], 0xABABABABu) << "wrote past the end";
        }
    }
}

TEST(BlendKernels, MixRowByFieldEqualsThePerPixelRule) {
    for (long n = 0; n <= 37; ++n) {
        const auto a = Samples(n, 3), b = Samples(n, 4);
        std::vector<float> f(n);
        // Index 0 is -0.2, and values pass 1 only from index 32 on, so the upper clamp is
        // exercised only by rows of 33 pixels or more.
        for (long i = 0; i < n; ++i) f[i] = -0.2f + 1.4f * static_cast<float>(i) / 37.0f;  // beyond 0..1 on purpose
        for (bool inward : {false, true})
            for (float soft : {0.0f, 0.1f, 0.5f})
                for (float edge : {0.0f, 0.3f, 0.7f, 1.5f}) {
                    std::vector<std::uint32_t> out(n + 1, 0xCDCDCDCDu);
                    dx::MixRowByField(f.data(), inward, edge, soft, a.data(), b.data(), out.data(), n);
                    for (long i = 0; i < n; ++i) {
                        float v = f[i] < 0 ? 0 : f[i] > 1 ? 1 : f[i];
                        if (inward) v = 1 - v;
                        std::uint32_t w;
                        // The hard edge needs its own rule because the ramp divides by soft. A
                        // value equal to the edge gets weight 0.
                        if (soft <= 0) {
                            w = v < edge ? 256 : 0;
                        } else {
                            // With edge 0.7, soft 0.5 and v 0.5 this is 0.2 * 512 = 102.4, which
                            // rounds to weight 102.
                            float c = (edge - v) * (256.0f / soft);
                            c = c < 0 ? 0 : c > 256 ? 256 : c;
                            w = static_cast<std::uint32_t>(c + 0.5f);
                        }
                        ASSERT_EQ(out[i], dx::Mix(a[i], b[i], w))
                            << "n " << n << " i " << i << " soft " << soft << " edge " << edge << " inward " << inward;
                    }
                    EXPECT_EQ(out[n], 0xCDCDCDCDu) << "wrote past the end";
                }
    }
}

TEST(BlendKernels, FastFloorMatchesFloor) {
    // Negative fractions matter here: truncation would turn -2.5 into -2, while the floor is -3.
    for (float t : {-2.5f, -2.0f, -1.0f, -0.5f, -0.0f, 0.0f, 0.25f, 0.999f, 1.0f, 3.75f, 1000.5f})
        EXPECT_EQ(dx::FastFloor(t), std::floor(t)) << t;
}

}  // namespace
