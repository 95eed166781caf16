// Separable box blur of a whole premultiplied picture, the common base of
// the blur, glow, shadow and motion filters. Platform-internal.
#pragma once

#include <cstdint>
#include <vector>

namespace dx {

// Blurs src (width x height, packed rows) into dst with a box of
// (2 * rx + 1) x (2 * ry + 1) pixels, edges clamped. rx and ry at most 127.
// tmp is scratch, resized as needed. src and dst may not overlap.
void BoxBlur(const std::uint32_t* src, std::uint32_t* dst, long width, long height, int rx, int ry,
             std::vector<std::uint32_t>& tmp);

// The same blur of a plane of single bytes (width x height, packed rows):
// equal to one channel of BoxBlur.
void BoxBlurPlane(const std::uint8_t* src, std::uint8_t* dst, long width, long height, int rx, int ry,
                  std::vector<std::uint32_t>& tmp);

}  // namespace dx
