// Triangle fill: sub-pixel vertex positions, exact integer edge tests with an
// ownership rule for pixels on an edge (two triangles that share an edge
// never both draw, nor both miss, a pixel of it), z-buffer, flat or Gouraud
// colour, bilinear textures with optional perspective correction, and
// over-blending for translucent faces. Output depends only on the triangles
// and their order. Platform-internal.
#pragma once

#include <cstdint>
#include <vector>

namespace rm {

// Vertex positions are snapped to 1/kSubpixel of a pixel.
inline constexpr int kSubpixelBits = 8;
inline constexpr int kSubpixel = 1 << kSubpixelBits;

struct RasterVertex {
    float x, y;     // pixels; pixel (i, j) is sampled at its centre (i + 0.5, j + 0.5)
    float z;        // depth 0 (near) .. 1 (far)
    float q;        // 1 / w, for perspective-correct texturing
    float r, g, b, a;  // straight colour 0..1
    float u, v;     // texture coordinates
};

struct RasterTexture {
    const std::uint32_t* pixels;  // premultiplied, rows packed
    int width, height;
    // Optional: the same texels laid out by WrapTexels, so that a texel and
    // its right and lower neighbours, wrapping, are always next in memory.
    const std::uint32_t* wrapped = nullptr;
};

// Each row followed by its first texel, and the first row (so extended)
// repeated after the last: (width + 1) x (height + 1) texels.
std::vector<std::uint32_t> WrapTexels(const std::uint32_t* pixels, int width, int height);

struct RasterTarget {
    std::uint32_t* color;  // premultiplied 0xAARRGGBB
    float* depth;
    int pitch;             // in pixels, for both buffers
    // Pixels drawn lie in [left, right) x [top, bottom).
    int left, top, right, bottom;
};

struct RasterState {
    bool gouraud = true;       // else every pixel takes vertex 0's colour
    bool blend = false;        // over the target, without writing depth
    bool perspective = true;   // texture coordinates corrected for depth
    const RasterTexture* texture = nullptr;  // modulated by the colour
};

// Largest distance from the target, in pixels, that a vertex may lie at;
// the caller clips triangles to it (coordinates then fit the edge arithmetic).
inline constexpr float kGuardBand = 65536.0f;

void DrawTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& v0,
                  const RasterVertex& v1, const RasterVertex& v2);

}  // namespace rm
