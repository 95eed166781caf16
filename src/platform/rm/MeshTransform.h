// The common body of the 3-D transforms: inputs (meshes or images) and an
// output mesh builder, progress and duration, described properties,
// generation ids and continuous output bounds. A kind of transform is one
// row of MeshTransformTable.cpp: its inputs, properties, a builder of the
// output mesh and the bounds that contain that mesh at every progress.
// Platform-internal.
#pragma once

#include "platform/dx/Surface.h"
#include "platform/dx/TransformBase.h"
#include "platform/rm/MeshBuilder.h"

#include <vector>

namespace rm {

enum class InputKind { Mesh, Image };

// What a builder sees: connected inputs (null when absent) and the values of
// the properties in table order.
struct MeshInputs {
    const MeshData* mesh[2] = {nullptr, nullptr};
    const dx::DxSurface* image[2] = {nullptr, nullptr};  // locked for reading
    Texture* texture[2] = {nullptr, nullptr};            // the images as textures
    const double* props = nullptr;
};

using MeshBuildFn = HRESULT (*)(const MeshInputs& in, float progress, MeshData& out);
// Bounds of the output at any progress (continuous in progress, so one box).
using MeshBoundsFn = HRESULT (*)(const MeshInputs& in, D3DRMBOX* box);

struct MeshTransformKind {
    std::uint32_t number;  // part of the class id; never reused
    const char* name;
    ULONG inputCount;
    ULONG required;
    InputKind inputs[2];
    std::vector<dx::PropertySpec> properties;
    MeshBuildFn build;
    MeshBoundsFn bounds;
};

HRESULT CreateMeshTransform(const MeshTransformKind& kind, IDXTransform** transform);

// Helpers shared by the builders.
D3DRMBOX BoxOf(const MeshData& mesh);  // zero box for an empty mesh
Vec3 CentreOf(const D3DRMBOX& box);
// Largest distance of a vertex from centre, measured in x and z only when flat.
float RadiusAbout(const MeshData& mesh, Vec3 centre, bool aroundY);

}  // namespace rm
