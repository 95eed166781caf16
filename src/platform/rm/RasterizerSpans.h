// The inner loop of triangle fill: one row of a triangle ("span") with depth
// test, colour, bilinear texture and blending. The plain C++ loops define the
// pixels; the SSE2 and AVX2 loops give the very same pixels, four or eight at
// a time, and the fastest the processor has is chosen at run time.
// Platform-internal.
#pragma once

#include "platform/rm/Rasterizer.h"

#include <cstdint>

namespace rm {

// Colour as 8.16 fixed point per channel, 0 .. 255 << 16.
struct Fixed {
    std::int32_t r, g, b, a;
};

// A texture as the fill reads it. Coordinates wrap; power-of-two sizes wrap
// by masking.
struct SpanTexture {
    const std::uint32_t* pixels = nullptr;  // premultiplied, rows packed
    const std::uint32_t* wrapped = nullptr;  // as WrapTexels lays them out, or null
    std::int64_t width = 1, height = 1;
    bool pow2 = false;
    int widthShift = 0;  // log2(width) when pow2
    SpanTexture() = default;
    explicit SpanTexture(const RasterTexture& t);
};

// One row of a triangle: where it lies and its values at its first pixel,
// with their steps from pixel to pixel.
struct Span {
    std::uint32_t* color = nullptr;  // the first pixel
    float* depth = nullptr;
    int n = 0;                       // pixels
    float z0 = 0, dz = 0;            // depth at pixel i is z0 + i * dz
    Fixed c{0, 0, 0, 0}, dc{0, 0, 0, 0};  // colour at pixel i is c + i * dc, kept in 0..255
    // Texture coordinates. With perspective s = u / w, t = v / w and q = 1 / w
    // are stepped; without, s and t are u and v themselves.
    float s = 0, t = 0, q = 0, ds = 0, dt = 0, dq = 0;
    const SpanTexture* texture = nullptr;
};

// What a span draws. Without gouraud the colour stays c (dc is not read);
// perspective only matters with a texture.
struct SpanMode {
    bool texture = false;
    bool blend = false;  // over the target, depth tested but not written
    bool gouraud = false;
    bool perspective = false;
};

enum class SpanLevel { Plain, Sse2, Avx2 };

// The fastest level this processor runs.
SpanLevel BestSpanLevel();
// Whether this processor runs the level.
bool Supported(SpanLevel level);

using SpanFill = void (*)(const Span& span);
// The loop for a mode at a level the processor supports.
SpanFill PickSpanFill(SpanLevel level, const SpanMode& mode);

// The levels' own tables; PickSpanFill chooses among them.
SpanFill PlainSpanFill(const SpanMode& mode);
SpanFill Sse2SpanFill(const SpanMode& mode);
SpanFill Avx2SpanFill(const SpanMode& mode);

}  // namespace rm
