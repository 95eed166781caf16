// Morph (mesh A into mesh B) and the Shape generator.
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

// Shape: a solid of unit size, chosen by its property, turning about the
// vertical axis once over the progress.
namespace {

enum Shape { kSphere = 0, kTorus = 1, kCube = 2, kCylinder = 3 };

// A grid wrapped by a surface function f(u, v) -> point, u and v in 0..1.
// Faces are wound so that (v1 - v0) x (v2 - v0) points outward when
// df/dv x df/du does; reverse serves surfaces parametrised the other way.
template <class F>
void Grid(MeshData& m, int nu, int nv, D3DCOLOR color, bool reverse, F f) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            m.positions.push_back(f(static_cast<float>(i) / nu, static_cast<float>(j) / nv));
            m.uv.push_back({static_cast<float>(i) / nu, static_cast<float>(j) / nv});
        }
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const auto at = [&](int x, int y) { return base + static_cast<std::uint32_t>(y * (nu + 1) + x); };
            const std::uint32_t quad[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            for (int k = 0; k < 4; ++k) m.corners.push_back({quad[reverse ? 3 - k : k], kNoNormal});
            m.faceStart.push_back(static_cast<std::uint32_t>(m.corners.size()));
            m.faceColor.push_back(color);
            m.faceTexture.push_back(kNoTexture);
        }
}

}  // namespace

HRESULT BuildShape(const MeshInputs& in, float p, MeshData& out) {
    const int shape = static_cast<int>(in.props[0]);
    const int n = static_cast<int>(in.props[1]);
    const auto color = static_cast<D3DCOLOR>(0xFF000000u | static_cast<std::uint32_t>(in.props[2]));
    const float turn = p * 2 * kPi;
    out = MeshData{};
    switch (shape) {
        case kSphere:
            Grid(out, n, n / 2 < 2 ? 2 : n / 2, color, true, [&](float u, float v) {
                const float th = u * 2 * kPi + turn, ph = v * kPi;
                return Vec3{std::sin(ph) * std::cos(th), std::cos(ph), std::sin(ph) * std::sin(th)};
            });
            break;
        case kTorus:
            Grid(out, n, n / 2 < 3 ? 3 : n / 2, color, false, [&](float u, float v) {
                const float th = u * 2 * kPi + turn, ph = v * 2 * kPi;
                const float r = 0.7f + 0.3f * std::cos(ph);
                return Vec3{r * std::cos(th), 0.3f * std::sin(ph), r * std::sin(th)};
            });
            break;
        case kCylinder:
            Grid(out, n, 1, color, true, [&](float u, float v) {
                const float th = u * 2 * kPi + turn;
                return Vec3{std::cos(th), 1 - 2 * v, std::sin(th)};
            });
            break;
        default: {  // cube: six grids of n/4 cells a side
            const int k = std::max(1, n / 4);
            const float c = std::cos(turn), s = std::sin(turn);
            auto rot = [&](Vec3 q) { return Vec3{c * q.x + s * q.z, q.y, -s * q.x + c * q.z}; };
            const Vec3 faces[6][3] = {  // origin, u axis, v axis (outward winding alike)
                {{-1, 1, 1}, {2, 0, 0}, {0, -2, 0}},  {{1, 1, -1}, {-2, 0, 0}, {0, -2, 0}},
                {{1, 1, 1}, {0, 0, -2}, {0, -2, 0}},  {{-1, 1, -1}, {0, 0, 2}, {0, -2, 0}},
                {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}},  {{-1, -1, 1}, {2, 0, 0}, {0, 0, -2}},
            };
            for (const auto& f : faces)
                Grid(out, k, k, color, false, [&](float u, float v) { return rot(f[0] + f[1] * u + f[2] * v); });
            break;
        }
    }
    return S_OK;
}

HRESULT BoundsShape(const MeshInputs& in, D3DRMBOX* box) {
    const int shape = static_cast<int>(in.props[0]);
    // A turning cube reaches its corners' distance from the axis.
    const float r = shape == kCube ? std::sqrt(2.0f) : 1.0f;
    const float h = shape == kTorus ? 0.3f : 1.0f;
    *box = {{-r, -h, -r}, {r, h, r}};
    return S_OK;
}

}  // namespace rm
