// Working memory of a render, kept by the device from frame to frame so
// that drawing a frame allocates nothing once sizes have settled.
// Platform-internal.
#pragma once

#include "platform/rm/Math3D.h"
#include "platform/rm/Rasterizer.h"

#include <cstddef>
#include <vector>

namespace rm {

// A vertex in clip space with what is interpolated along.
struct ClipVertex {
    float X, Y, Z, W;
    float r, g, b, a;
    float u, v;
};

// A translucent triangle waiting for the opaque ones, ready for the rasteriser.
struct Deferred {
    RasterVertex v[3];
    RasterState state;
    RasterTexture texture;
    float key;
    std::size_t order;
};

struct RenderScratch {
    std::vector<ClipVertex> clip;    // per mesh vertex
    std::vector<unsigned> codes;     // per mesh vertex: planes it lies outside
    std::vector<RasterVertex> screen;  // per mesh vertex inside the volume
    std::vector<Vec3> normalLight;
    std::vector<Vec3> vertexLight;
    std::vector<RasterVertex> corner;  // the face being drawn
    std::vector<Deferred> deferred;
};

}  // namespace rm
