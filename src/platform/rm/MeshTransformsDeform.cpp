// 3-D transforms that move the vertices of one mesh: Twist, Spin, Ripple,
// Melt and Explode. Each keeps the mesh's faces, colours and textures.
#include "platform/rm/MeshTransforms.h"

#include <algorithm>
#include <cmath>

namespace rm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Deformed faces are lit by normals made from the new shape.
void DropNormals(MeshData& m) {
    m.normals.clear();
    for (Corner& c : m.corners) c.normal = kNoNormal;
}

Vec3 TurnAboutY(Vec3 p, Vec3 centre, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float x = p.x - centre.x, z = p.z - centre.z;
    return {centre.x + c * x + s * z, p.y, centre.z - s * x + c * z};
}

// A box around a vertical cylinder through centre that holds every vertex
// whatever it turns by.
D3DRMBOX CylinderBox(const MeshData& m, float growth) {
    const D3DRMBOX b = BoxOf(m);
    const Vec3 c = CentreOf(b);
    const float r = RadiusAbout(m, c, true) * growth;
    return {{c.x - r, b.min.y, c.z - r}, {c.x + r, b.max.y, c.z + r}};
}

}  // namespace

// Twist: each height turns about the vertical axis, the top by the full
// angle times progress, the bottom not at all.
HRESULT BuildTwist(const MeshInputs& in, float p, MeshData& out) {
    out = *in.mesh[0];
    const D3DRMBOX b = BoxOf(out);
    const Vec3 c = CentreOf(b);
    const float h = b.max.y - b.min.y;
    const float angle = static_cast<float>(in.props[0]) * kPi / 180.0f * p;
    for (Vec3& v : out.positions) {
        const float t = h > 0 ? (v.y - b.min.y) / h : 0.0f;
        v = TurnAboutY(v, c, angle * t);
    }
    DropNormals(out);
    return S_OK;
}

HRESULT BoundsCylinder(const MeshInputs& in, D3DRMBOX* box) {
    *box = CylinderBox(*in.mesh[0], 1.0f);
    return S_OK;
}

// Spin: the whole mesh turns about the vertical axis through its centre.
HRESULT BuildSpin(const MeshInputs& in, float p, MeshData& out) {
    out = *in.mesh[0];
    const Vec3 c = CentreOf(BoxOf(out));
    const float angle = static_cast<float>(in.props[0]) * 2 * kPi * p;
    for (Vec3& v : out.positions) v = TurnAboutY(v, c, angle);
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (Vec3& n : out.normals) n = {cs * n.x + sn * n.z, n.y, -sn * n.x + cs * n.z};
    return S_OK;
}

// Ripple: circular waves run outward over the mesh from its vertical axis;
// heights change by at most the amplitude (a share of the mesh's width).
HRESULT BuildRipple(const MeshInputs& in, float p, MeshData& out) {
    out = *in.mesh[0];
    const D3DRMBOX b = BoxOf(out);
    const Vec3 c = CentreOf(b);
    const float r = std::max(RadiusAbout(out, c, true), 1e-6f);
    const float amplitude = static_cast<float>(in.props[0]) * r;
    const float waves = static_cast<float>(in.props[1]);
    // The waves rise and settle again: none at either end of the progress.
    const float envelope = std::sin(p * kPi);
    for (Vec3& v : out.positions) {
        const float d = std::sqrt((v.x - c.x) * (v.x - c.x) + (v.z - c.z) * (v.z - c.z)) / r;
        v.y += amplitude * envelope * std::sin(2 * kPi * (waves * d - 2 * p));
    }
    DropNormals(out);
    return S_OK;
}

HRESULT BoundsRipple(const MeshInputs& in, D3DRMBOX* box) {
    const MeshData& m = *in.mesh[0];
    *box = BoxOf(m);
    const float a = static_cast<float>(in.props[0]) * RadiusAbout(m, CentreOf(*box), true);
    box->min.y -= a;
    box->max.y += a;
    return S_OK;
}

// Melt: the mesh sinks onto the plane under it and runs out sideways, the
// lower parts spreading the most.
HRESULT BuildMelt(const MeshInputs& in, float p, MeshData& out) {
    out = *in.mesh[0];
    const D3DRMBOX b = BoxOf(out);
    const Vec3 c = CentreOf(b);
    const float h = b.max.y - b.min.y;
    const float spread = static_cast<float>(in.props[0]);
    for (Vec3& v : out.positions) {
        const float t = h > 0 ? (v.y - b.min.y) / h : 0.0f;  // 0 at the floor, 1 at the top
        // Higher points start sinking later and fall further.
        const float sink = std::clamp(p * 1.5f - (1 - t) * 0.5f, 0.0f, 1.0f);
        const float y = b.min.y + (v.y - b.min.y) * (1 - sink * 0.95f);
        const float out_ = 1 + spread * p * (1 - (y - b.min.y) / std::max(h, 1e-6f));
        v = {c.x + (v.x - c.x) * out_, y, c.z + (v.z - c.z) * out_};
    }
    DropNormals(out);
    return S_OK;
}

HRESULT BoundsMelt(const MeshInputs& in, D3DRMBOX* box) {
    *box = CylinderBox(*in.mesh[0], 1 + static_cast<float>(in.props[0]));
    return S_OK;
}

// Explode: every face flies away from the mesh's centre on its own, turning
// about its own centre.
HRESULT BuildExplode(const MeshInputs& in, float p, MeshData& out) {
    const MeshData& src = *in.mesh[0];
    const D3DRMBOX b = BoxOf(src);
    const Vec3 c = CentreOf(b);
    const float r = std::max(RadiusAbout(src, c, false), 1e-6f);
    const float distance = static_cast<float>(in.props[0]) * r * p;
    const float spin = static_cast<float>(in.props[1]) * 2 * kPi * p;
    out = MeshData{};
    out.textures = src.textures;
    const bool uv = !src.uv.empty(), colors = !src.vertexColors.empty();
    out.positions.reserve(src.corners.size());
    out.corners.reserve(src.corners.size());
    for (std::size_t f = 0; f < src.FaceCount(); ++f) {
        const std::uint32_t s = src.faceStart[f], n = src.FaceSize(f);
        Vec3 centroid;
        for (std::uint32_t i = 0; i < n; ++i) centroid = centroid + src.positions[src.corners[s + i].vertex];
        centroid = centroid * (1.0f / static_cast<float>(n));
        Vec3 away = Normalize(centroid - c);
        if (Length(away) == 0) away = FaceNormal(src, f);
        // A fixed, face-dependent axis: faces tumble differently but the
        // same way every time.
        const Vec3 axis = Normalize(Cross(away, Vec3{0.3f + 0.1f * static_cast<float>(f % 7), 1, 0.2f}));
        const Affine turn = Length(axis) > 0 ? Rotation(axis, spin) : Affine{};
        const Vec3 moved = centroid + away * distance;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t v = src.corners[s + i].vertex;
            out.positions.push_back(moved + turn.Linear(src.positions[v] - centroid));
            if (uv) out.uv.push_back(src.uv[v]);
            if (colors) out.vertexColors.push_back(src.vertexColors[v]);
            out.corners.push_back({static_cast<std::uint32_t>(out.positions.size() - 1), kNoNormal});
        }
        // Each face keeps its own flat normal as it tumbles.
        out.normals.push_back(Normalize(turn.Linear(FaceNormal(src, f))));
        for (std::uint32_t i = 0; i < n; ++i) out.corners[out.corners.size() - n + i].normal =
            static_cast<std::uint32_t>(out.normals.size() - 1);
        out.faceStart.push_back(static_cast<std::uint32_t>(out.corners.size()));
        out.faceColor.push_back(src.faceColor[f]);
        out.faceTexture.push_back(src.faceTexture[f]);
    }
    return S_OK;
}

HRESULT BoundsExplode(const MeshInputs& in, D3DRMBOX* box) {
    // A vertex lies within r of the centre, its face's centre too; it stays
    // within 2r of that centre while turning, which flies at most factor * r.
    const MeshData& m = *in.mesh[0];
    const Vec3 c = CentreOf(BoxOf(m));
    const float r = RadiusAbout(m, c, false);
    const float reach = r * (3 + static_cast<float>(in.props[0]));
    *box = {{c.x - reach, c.y - reach, c.z - reach}, {c.x + reach, c.y + reach, c.z + reach}};
    return S_OK;
}

}  // namespace rm
