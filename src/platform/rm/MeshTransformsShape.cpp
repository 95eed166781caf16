// The Shape generator: a solid of unit size chosen by its property.
#include "platform/rm/MeshTransforms.h"

#include <algorithm>
#include <cmath>

namespace rm {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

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
