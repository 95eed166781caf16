// Builders and bounds of the 3-D transforms, listed with their inputs and
// properties in MeshTransformTable.cpp. Platform-internal.
#pragma once

#include "platform/rm/MeshTransform.h"

namespace rm {

// The class id of the 3-D transform of a table number.
CLSID MeshTransformClassId(std::uint32_t number);

HRESULT BuildTwist(const MeshInputs& in, float progress, MeshData& out);
HRESULT BuildSpin(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsCylinder(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildRipple(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsRipple(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildMelt(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsMelt(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildExplode(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsExplode(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildHeightField(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsHeightField(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildImageCube(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsImageCube(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildMorph(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsMorph(const MeshInputs& in, D3DRMBOX* box);
HRESULT BuildShape(const MeshInputs& in, float progress, MeshData& out);
HRESULT BoundsShape(const MeshInputs& in, D3DRMBOX* box);

}  // namespace rm
