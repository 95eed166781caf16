// The hot loops shared by many transforms, written with SSE2 where the
// target has it (every x86-64 does) and in plain C++ elsewhere.
// Platform-internal.
#pragma once

#include <cstdint>

namespace dx {

// dst = a * (256 - w) + b * w per channel, one weight for the row (0..256).
void MixRowFast(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* dst, long n);

// The mask-wipe blend: per pixel, field value f (clamped to 0..1, turned to
// 1 - f when inward) gives the weight of b:
//   soft > 0: clamp((edge - f) * 256 / soft, 0, 256), rounded;
//   soft = 0: 256 when f < edge, else 0.
// Groups of pixels that are wholly a or wholly b are copied, not mixed.
void MixRowByField(const float* f, bool inward, float edge, float soft, const std::uint32_t* a,
                   const std::uint32_t* b, std::uint32_t* dst, long n);

// Floor for floats known to lie well inside the int range, without a library
// call (so loops using it vectorise on plain SSE2).
inline float FastFloor(float t) {
    const float i = static_cast<float>(static_cast<std::int32_t>(t));
    return i - (i > t ? 1.0f : 0.0f);
}

}  // namespace dx
