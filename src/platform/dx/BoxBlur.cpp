#include "platform/dx/Vectorize.h"

#include "platform/dx/BoxBlur.h"

#include <algorithm>
#include <cstring>

namespace dx {

namespace {

// A sample's four channels in 16-bit lanes of one 64-bit word: a window sum
// of up to 257 samples adds all four channels in one addition without any
// lane overflowing into the next.
inline std::uint64_t Spread(std::uint32_t c) {
    const std::uint64_t v = c;
    return (v & 0xFFu) | ((v & 0xFF00u) << 8) | ((v & 0xFF0000u) << 16) | ((v & 0xFF000000u) << 24);
}

// Lane sums divided by the window size (recip = 2^24 / size, rounded up).
inline std::uint32_t Gather(std::uint64_t s, std::uint32_t recip) {
    const std::uint32_t b = static_cast<std::uint32_t>(((s & 0xFFFFu) * recip) >> 24);
    const std::uint32_t g = static_cast<std::uint32_t>((((s >> 16) & 0xFFFFu) * recip) >> 24);
    const std::uint32_t r = static_cast<std::uint32_t>((((s >> 32) & 0xFFFFu) * recip) >> 24);
    const std::uint32_t a = static_cast<std::uint32_t>((((s >> 48) & 0xFFFFu) * recip) >> 24);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void BoxBlur(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int rx, int ry,
             std::vector<std::uint32_t>& tmp) {
    rx = std::clamp(rx, 0, 127);
    ry = std::clamp(ry, 0, 127);
    if (rx == 0 && ry == 0) {
        std::memcpy(dst, src, static_cast<std::size_t>(width) * height * 4);
        return;
    }
    tmp.resize(static_cast<std::size_t>(width) * height);
    // Vertical pass: a running column sum for every column at once; each step
    // adds the row entering the window and drops the one leaving it.
    {
        std::vector<std::uint64_t> sums(width, 0);
        const std::uint32_t recip = static_cast<std::uint32_t>(((1u << 24) + 2 * ry) / (2 * ry + 1)) + 1;
        auto row = [&](long y) { return src + std::clamp(y, 0L, height - 1) * width; };
        for (long k = -ry; k <= ry; ++k) {
            const std::uint32_t* r = row(k);
            for (long x = 0; x < width; ++x) sums[x] += Spread(r[x]);
        }
        for (long y = 0; y < height; ++y) {
            std::uint32_t* out = tmp.data() + y * width;
            for (long x = 0; x < width; ++x) out[x] = Gather(sums[x], recip);
            const std::uint32_t* in = row(y + ry + 1);
            const std::uint32_t* gone = row(y - ry);
            for (long x = 0; x < width; ++x) sums[x] += Spread(in[x]) - Spread(gone[x]);
        }
    }
    // Horizontal pass by prefix sums: the window sum is the difference of two
    // prefix sums. The 64-bit prefix wraps lanes into each other, but the
    // difference is exact as long as the window sum itself fits its lanes.
    {
        const std::uint32_t recip = static_cast<std::uint32_t>(((1u << 24) + 2 * rx) / (2 * rx + 1)) + 1;
        const long padded = width + 2 * rx + 1;
        std::vector<std::uint64_t> prefix(padded + 1);
        for (long y = 0; y < height; ++y) {
            const std::uint32_t* in = tmp.data() + y * width;
            std::uint64_t acc = 0;
            prefix[0] = 0;
            for (long i = 0; i < padded; ++i) {
                acc += Spread(in[std::clamp(i - rx - 1, 0L, width - 1)]);
                prefix[i + 1] = acc;
            }
            std::uint32_t* out = dst + y * width;
            // Window of x covers padded positions x + 1 .. x + 2 rx + 1.
            for (long x = 0; x < width; ++x) out[x] = Gather(prefix[x + 2 * rx + 2] - prefix[x + 1], recip);
        }
    }
}

}  // namespace dx
