// The shared engine of shape wipes. A shape gives every pixel a field value
// in [0, 1]; as progress runs from 0 to 1 a threshold sweeps the field, and
// pixels below it show input B. Softness widens the threshold into a ramp,
// so every shape gets soft edges from the same inner loop. Platform-internal.
#pragma once

#include "platform/dx/TransformBase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx {

struct ShapeContext {
    LONG width = 0;
    LONG height = 0;
    const double* props = nullptr;  // the shape's own properties, in the order its recipe lists them
    const Frame* frame = nullptr;
};

class MaskShape {
public:
    virtual ~MaskShape() = default;
    // Once per frame, before any row.
    virtual void Begin(const ShapeContext& context) { m_ctx = context; }
    // Field values of columns x0 .. x0 + n - 1 of row y. Values outside [0, 1]
    // are clamped by the engine.
    virtual void Field(LONG y, LONG x0, LONG n, float* out) const = 0;
    // Whether the field depends only on the size and the properties (not on
    // the pictures), so it may be kept between frames.
    virtual bool Cacheable() const { return true; }

protected:
    // The shape's own properties, in the order of its recipe.
    double Property(int index) const { return m_ctx.props[index]; }
    int IntProperty(int index) const { return static_cast<int>(m_ctx.props[index]); }
    ShapeContext m_ctx;
};

struct MaskWipeRecipe {
    std::vector<PropertySpec> props;  // the shape's own properties
    bool motion;                      // offers "Motion" (out from the shape's start, or in)
    double softness;                  // default softness
    std::unique_ptr<MaskShape> (*make)();
};

HRESULT CreateMaskWipe(const MaskWipeRecipe& recipe, IDXTransform** transform);

template <class Shape>
std::unique_ptr<MaskShape> MakeShape() {
    return std::make_unique<Shape>();
}

// Shared helpers for shapes.
inline constexpr float kTurn = 6.28318531f;

// The helpers below avoid branches, library calls and errno-setting math, so
// that shape loops vectorise under the build's default floating-point rules
// (which forbid speculating a subtraction behind a comparison).

// 1 when the condition holds, else 0, as a float.
inline float Flag(bool c) { return c ? 1.0f : 0.0f; }

// Square root by a bit-level first guess and two Newton steps on the reciprocal
// root: relative error below 1e-5, exact 0 at 0, no library call. x >= 0.
inline float FastSqrt(float x) {
    const float half = 0.5f * x;
    float y = std::bit_cast<float>(0x5F3759DF - (std::bit_cast<std::int32_t>(x) >> 1));
    y = y * (1.5f - half * y * y);
    y = y * (1.5f - half * y * y);
    return x * y;
}

#if defined(__SSE2__)
// FastSqrt of four floats, step for step the same operations, so each lane
// equals the scalar result exactly.
inline __m128 FastSqrt4(__m128 x) {
    const __m128 half = _mm_mul_ps(_mm_set1_ps(0.5f), x);
    const __m128 three = _mm_set1_ps(1.5f);
    __m128 y = _mm_castsi128_ps(
        _mm_sub_epi32(_mm_set1_epi32(0x5F3759DF), _mm_srai_epi32(_mm_castps_si128(x), 1)));
    y = _mm_mul_ps(y, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(half, y), y)));
    y = _mm_mul_ps(y, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(half, y), y)));
    return _mm_mul_ps(x, y);
}

// FastFloor of four floats (well inside the int range).
inline __m128 FastFloor4(__m128 t) {
    const __m128 i = _mm_cvtepi32_ps(_mm_cvttps_epi32(t));
    return _mm_sub_ps(i, _mm_and_ps(_mm_cmpgt_ps(i, t), _mm_set1_ps(1.0f)));
}
#endif

// atan2(y, x) as a fraction of a turn in [0, 1), counter-clockwise from +x;
// polynomial, error below 1e-5 turns.
inline float AngleTurns(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mn = std::min(ax, ay), mx = std::max(ax, ay);
    const float a = mn / (mx + 1e-30f);
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    r += Flag(ay > ax) * (1.57079637f - 2.0f * r);
    r += Flag(x < 0) * (3.14159274f - 2.0f * r);
    r -= Flag(y < 0) * 2.0f * r;
    const float t = r * (1.0f / kTurn);
    return t + Flag(t < 0);
}

inline std::uint32_t Hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
inline float HashUnit(std::uint32_t x) {
    // Through a signed integer: SSE2 converts only signed integers to floats.
    return static_cast<float>(static_cast<std::int32_t>(Hash32(x) >> 8)) * (1.0f / 16777216.0f);
}

}  // namespace dx
