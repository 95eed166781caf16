// The one table of the 3-D transforms: class id number, display name,
// inputs, properties, builder and bounds. Numbers are part of each class id
// and must never be reused or renumbered, since callers store class ids.
// Names differ from the 2-D transforms' (the workbench lists both in one
// list and finds a class by its name): the mesh waves are "Mesh Ripple".
#include "platform/rm/MeshTransforms.h"

#include <mutex>
#include <utility>

namespace rm {

namespace {

using Kind = MeshTransformKind;
constexpr InputKind M = InputKind::Mesh;
constexpr InputKind I = InputKind::Image;

const char* const kShapes[] = {"Sphere", "Torus", "Cube", "Cylinder"};

const Kind kKinds[] = {
    {1, "Explode", 1, 1, {M, M}, {{"Distance", DXPROP_FLOAT, 0, 10, 2}, {"Turns", DXPROP_FLOAT, 0, 8, 1}},
     BuildExplode, BoundsExplode},
    {2, "Twist", 1, 1, {M, M}, {{"Angle", DXPROP_FLOAT, -1080, 1080, 180}}, BuildTwist, BoundsCylinder},
    {3, "Mesh Ripple", 1, 1, {M, M}, {{"Amplitude", DXPROP_FLOAT, 0, 1, 0.1}, {"Waves", DXPROP_FLOAT, 0.5, 20, 3}},
     BuildRipple, BoundsRipple},
    {4, "Melt", 1, 1, {M, M}, {{"Spread", DXPROP_FLOAT, 0, 3, 0.5}}, BuildMelt, BoundsMelt},
    {5, "Spin", 1, 1, {M, M}, {{"Turns", DXPROP_FLOAT, -10, 10, 1}}, BuildSpin, BoundsCylinder},
    {6, "Height Field", 1, 1, {I, I}, {{"Cells", DXPROP_INT, 1, 512, 64}, {"Height", DXPROP_FLOAT, 0, 4, 0.5}},
     BuildHeightField, BoundsHeightField},
    {7, "Image Cube", 2, 1, {I, I}, {}, BuildImageCube, BoundsImageCube},
    {8, "Morph", 2, 2, {M, M}, {}, BuildMorph, BoundsMorph},
    {9, "Shape", 0, 0, {M, M},
     {{"Shape", DXPROP_ENUM, 0, 3, 1, kShapes}, {"Segments", DXPROP_INT, 4, 256, 32},
      {"Colour", DXPROP_COLOR, 0, 0xFFFFFF, 0xC0C0FF}},
     BuildShape, BoundsShape},
};

constexpr std::size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

template <std::size_t N>
HRESULT Create(IDXTransform** transform) {
    return CreateMeshTransform(kKinds[N], transform);
}

template <std::size_t... N>
void RegisterAll(std::index_sequence<N...>) {
    (DXRegisterTransformClass({MeshTransformClassId(kKinds[N].number), kKinds[N].name, CATID_DX3DTransform,
                               Create<N>}),
     ...);
}

}  // namespace

CLSID MeshTransformClassId(std::uint32_t number) {
    // {5A9E3nnn-4C1B-4D7A-8E25-6B0F3C9A7D11}: one family of ids, the number in Data1.
    return {0x5A9E3000u + number, 0x4C1B, 0x4D7A, {0x8E, 0x25, 0x6B, 0x0F, 0x3C, 0x9A, 0x7D, 0x11}};
}

}  // namespace rm

void RMRegisterTransforms() {
    static std::once_flag once;
    std::call_once(once, [] { rm::RegisterAll(std::make_index_sequence<rm::kKindCount>{}); });
}
