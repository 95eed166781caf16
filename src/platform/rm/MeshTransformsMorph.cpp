// Morph: mesh A into mesh B.
#include "platform/rm/MeshTransforms.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace rm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Order of the vertices by their direction from the mesh's centre: bands of
// latitude, then longitude. Meshes of any sizes are paired by rank in it.
std::vector<std::uint32_t> DirectionalOrder(const MeshData& m) {
    const Vec3 c = CentreOf(BoxOf(m));
    std::vector<std::pair<float, std::uint32_t>> keys(m.positions.size());
    for (std::uint32_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 d = Normalize(m.positions[i] - c);
        const float band = std::floor((std::acos(std::clamp(d.y, -1.0f, 1.0f)) / kPi) * 16.0f);
        keys[i] = {band * 8.0f + (std::atan2(d.z, d.x) + kPi) / (2 * kPi) * 7.999f, i};
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].second;
    return order;
}

// For every vertex of from, the vertex of to of the same directional rank.
std::vector<Vec3> Partners(const MeshData& from, const MeshData& to) {
    std::vector<Vec3> partner(from.positions.size());
    if (to.positions.empty()) return from.positions;
    const auto a = DirectionalOrder(from), b = DirectionalOrder(to);
    for (std::size_t r = 0; r < a.size(); ++r) {
        const std::size_t rb = a.size() > 1 ? r * (b.size() - 1) / (a.size() - 1) : 0;
        partner[a[r]] = to.positions[b[rb]];
    }
    return partner;
}

D3DCOLOR WithAlpha(D3DCOLOR c, float alpha) {
    const auto a = static_cast<std::uint32_t>(static_cast<float>(c >> 24) * std::clamp(alpha, 0.0f, 1.0f) + 0.5f);
    return (a << 24) | (c & 0xFFFFFFu);
}

}  // namespace

// Both meshes are in the output: A's vertices travel to partner points on B
// while fading out, B's vertices come from partner points on A while fading
// in. At 0 only A shows, at 1 only B.
HRESULT BuildMorph(const MeshInputs& in, float p, MeshData& out) {
    const MeshData& a = *in.mesh[0];
    const MeshData& b = *in.mesh[1];
    MeshData movingA = a, movingB = b;
    const auto toB = Partners(a, b), fromA = Partners(b, a);
    for (std::size_t i = 0; i < movingA.positions.size(); ++i)
        movingA.positions[i] = a.positions[i] + (toB[i] - a.positions[i]) * p;
    for (std::size_t i = 0; i < movingB.positions.size(); ++i)
        movingB.positions[i] = fromA[i] + (b.positions[i] - fromA[i]) * p;
    for (MeshData* m : {&movingA, &movingB}) {
        m->normals.clear();
        for (Corner& c : m->corners) c.normal = kNoNormal;
    }
    for (auto& c : movingA.faceColor) c = WithAlpha(c, 1 - p);
    for (auto& c : movingA.vertexColors) c = WithAlpha(c, 1 - p);
    for (auto& c : movingB.faceColor) c = WithAlpha(c, p);
    for (auto& c : movingB.vertexColors) c = WithAlpha(c, p);
    out = MeshData{};
    // A mesh wholly faded out is left away rather than drawn invisible.
    if (p < 1) out.Append(movingA);
    if (p > 0) out.Append(movingB);
    return S_OK;
}

HRESULT BoundsMorph(const MeshInputs& in, D3DRMBOX* box) {
    // Every point lies between a point of A and a point of B: inside the box of both.
    const D3DRMBOX a = BoxOf(*in.mesh[0]), b = BoxOf(*in.mesh[1]);
    const bool ea = in.mesh[0]->positions.empty(), eb = in.mesh[1]->positions.empty();
    if (ea) *box = b;
    else if (eb) *box = a;
    else
        *box = {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
    return S_OK;
}

}  // namespace rm
