// 3-D transforms made from images: Height Field (an image becomes a relief)
// and Image Cube (images on the sides of a turning cube).
#include "platform/rm/MeshTransforms.h"

#include <algorithm>
#include <cmath>

namespace rm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Half the width and height of a picture laid out with its longer side 2 long.
void HalfExtent(const dx::DxSurface& s, float* hx, float* hy) {
    const float w = static_cast<float>(s.Width()), h = static_cast<float>(s.Height());
    const float longer = std::max(w, h);
    *hx = w / longer;
    *hy = h / longer;
}

// v runs clockwise as seen from outside; faces are stored the other way
// round, so that (v1 - v0) x (v2 - v0) points outward.
void AddQuad(MeshData& m, const std::uint32_t (&v)[4], std::uint16_t texture) {
    for (int k = 3; k >= 0; --k) m.corners.push_back({v[k], kNoNormal});
    m.faceStart.push_back(static_cast<std::uint32_t>(m.corners.size()));
    m.faceColor.push_back(0xFFFFFFFFu);
    m.faceTexture.push_back(texture);
}

}  // namespace

// A grid over the picture, in the xy plane facing +z; each point rises
// towards the viewer by its brightness times the height times progress.
HRESULT BuildHeightField(const MeshInputs& in, float p, MeshData& out) {
    const dx::DxSurface& img = *in.image[0];
    const Texture& tex = *in.texture[0];
    const int cells = static_cast<int>(in.props[0]);
    const float height = static_cast<float>(in.props[1]) * p;
    float hx, hy;
    HalfExtent(img, &hx, &hy);
    out = MeshData{};
    const std::uint16_t t = out.TextureIndex(in.texture[0]);
    const int n = cells + 1;
    out.positions.reserve(static_cast<std::size_t>(n) * n);
    out.uv.reserve(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
            const int px = std::min(tex.Width() - 1, static_cast<int>(u * tex.Width()));
            const int py = std::min(tex.Height() - 1, static_cast<int>(v * tex.Height()));
            const std::uint32_t c = tex.Pixels()[static_cast<std::size_t>(py) * tex.Width() + px];
            const float luma = (0.299f * ((c >> 16) & 255) + 0.587f * ((c >> 8) & 255) + 0.114f * (c & 255)) / 255.0f;
            out.positions.push_back({(u * 2 - 1) * hx, (1 - v * 2) * hy, luma * height});
            out.uv.push_back({u, v});
        }
    }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const auto at = [n](int x, int y) { return static_cast<std::uint32_t>(y * n + x); };
            AddQuad(out, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, t);
        }
    return S_OK;
}

HRESULT BoundsHeightField(const MeshInputs& in, D3DRMBOX* box) {
    float hx, hy;
    HalfExtent(*in.image[0], &hx, &hy);
    *box = {{-hx, -hy, 0}, {hx, hy, static_cast<float>(in.props[1])}};
    return S_OK;
}

// A cube of side 2 showing image A in front and image B (or A again) on the
// side that turns to the front as progress goes from 0 to 1.
HRESULT BuildImageCube(const MeshInputs& in, float p, MeshData& out) {
    out = MeshData{};
    const std::uint16_t ta = out.TextureIndex(in.texture[0]);
    const std::uint16_t tb = in.texture[1] ? out.TextureIndex(in.texture[1]) : ta;
    const float turn = -p * kPi / 2;
    const float c = std::cos(turn), s = std::sin(turn);
    auto corner = [&](float x, float y, float z) -> Vec3 { return {c * x + s * z, y, -s * x + c * z}; };
    // Four sides around the vertical axis: front (A), right (B), back (A), left (B).
    const Vec3 sides[4][4] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
        {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    };
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int side = 0; side < 4; ++side) {
        std::uint32_t idx[4];
        for (int k = 0; k < 4; ++k) {
            const Vec3 v = sides[side][k];
            idx[k] = static_cast<std::uint32_t>(out.positions.size());
            out.positions.push_back(corner(v.x, v.y, v.z));
            out.uv.push_back(uv[k]);
        }
        AddQuad(out, idx, side % 2 == 0 ? ta : tb);
    }
    // Top and bottom in the faces' plain colour.
    const Vec3 caps[2][4] = {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
                             {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}};
    for (const auto& cap : caps) {
        std::uint32_t idx[4];
        for (int k = 0; k < 4; ++k) {
            idx[k] = static_cast<std::uint32_t>(out.positions.size());
            out.positions.push_back(corner(cap[k].x, cap[k].y, cap[k].z));
            out.uv.push_back(uv[k]);
        }
        AddQuad(out, idx, kNoTexture);
        out.faceColor.back() = 0xFF808080u;
    }
    return S_OK;
}

HRESULT BoundsImageCube(const MeshInputs&, D3DRMBOX* box) {
    const float r = std::sqrt(2.0f);  // a corner's distance from the turning axis
    *box = {{-r, -1, -r}, {r, 1, r}};
    return S_OK;
}

}  // namespace rm
