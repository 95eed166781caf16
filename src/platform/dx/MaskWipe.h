// The shared engine of shape wipes. A shape gives every pixel a field value
// in [0, 1]; as progress runs from 0 to 1 a threshold sweeps the field, and
// pixels below it show input B. Softness widens the threshold into a ramp,
// so every shape gets soft edges from the same inner loop. Platform-internal.
#pragma once

#include "platform/dx/TransformBase.h"

#include <memory>
#include <vector>

namespace dx {

struct ShapeContext {
    LONG width = 0;
    LONG height = 0;
    const double* props = nullptr;  // the shape's own properties, in its spec order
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

protected:
    double P(int i) const { return m_ctx.props[i]; }
    int IP(int i) const { return static_cast<int>(m_ctx.props[i]); }
    ShapeContext m_ctx;
};

struct MaskWipeSpec {
    std::vector<PropertySpec> props;  // the shape's own properties
    bool motion;                      // offers "Motion" (out from the shape's start, or in)
    double softness;                  // default softness
    std::unique_ptr<MaskShape> (*make)();
};

HRESULT CreateMaskWipe(const MaskWipeSpec& spec, IDXTransform** transform);

template <class Shape>
std::unique_ptr<MaskShape> MakeShape() {
    return std::make_unique<Shape>();
}

// Shared helpers for shapes.
inline constexpr float kTurn = 6.28318531f;

// atan2(y, x) as a fraction of a turn in [0, 1), counter-clockwise from +x;
// polynomial, error below 1e-5 turns, branch-free so rows vectorise.
inline float AngleTurns(float y, float x) {
    const float ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const float mn = ax < ay ? ax : ay, mx = ax < ay ? ay : ax;
    const float a = mn / (mx + 1e-30f);
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    r = ay > ax ? 1.57079637f - r : r;
    r = x < 0 ? 3.14159274f - r : r;
    r = y < 0 ? -r : r;
    const float t = r * (1.0f / kTurn);
    return t < 0 ? t + 1.0f : t;
}

inline std::uint32_t Hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
inline float HashUnit(std::uint32_t x) { return static_cast<float>(Hash32(x) >> 8) * (1.0f / 16777216.0f); }

}  // namespace dx
