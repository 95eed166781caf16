// Filling rows of the colour and depth buffers with one value, at the speed
// of memory: the clear of a viewport costs as much as a tenth of a frame
// when written a pixel at a time. Platform-internal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rm {

void FillPixels(std::uint32_t* row, std::size_t n, std::uint32_t value);
void FillDepth(float* row, std::size_t n, float value);

}  // namespace rm
