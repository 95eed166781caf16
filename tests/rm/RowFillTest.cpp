// The vector row fills of the viewport clear against a plain loop: every
// length up to a few vectors from every start within one, with nothing
// written on either side.
#include "platform/rm/RasterizerClear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(RowFill, FillsExactlyTheRowAtEveryLengthAndStart) {
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t n = 0; n <= 70; ++n) {
            std::vector<std::uint32_t> pixels(n + 16, 0xDEADBEEFu);
            std::vector<float> depth(n + 16, -1.0f);
            rm::FillPixels(pixels.data() + start, n, 0xFF102030u);
            rm::FillDepth(depth.data() + start, n, 2.0f);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const bool inside = i >= start && i < start + n;
                ASSERT_EQ(pixels[i], inside ? 0xFF102030u : 0xDEADBEEFu) << "start " << start << " n " << n << " at " << i;
                ASSERT_EQ(depth[i], inside ? 2.0f : -1.0f) << "start " << start << " n " << n << " at " << i;
            }
        }
}

}  // namespace
