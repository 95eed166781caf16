#include "platform/rm/SceneRenderer.h"

#include "platform/rm/MeshBuilder.h"
#include "platform/rm/Rasterizer.h"
#include "platform/rm/RenderScratch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rm {

namespace {

// A frame tree shown as a visual of itself would never end.
constexpr int kMaxVisualDepth = 32;


// One bit per plane a vertex lies outside. ClipAndEmit walks the bits from 1 up to kTop by
// shifting, so the values must stay consecutive powers of two with the near plane first; kUnusable
// sits above kTop and is not taken for a plane.
enum : unsigned { kNear = 1, kFar = 2, kLeft = 4, kRight = 8, kBottom = 16, kTop = 32 };
// A vertex that is not a number anywhere (a mesh with NaN or infinite
// points): faces using it are left out.
constexpr unsigned kUnusable = 64;

// Both the directions and the normals passed to Shade are unit vectors in world space, so the dot
// product is the cosine of the angle. Lights behind the surface add nothing instead of darkening
// it. Ambient 0.2 and a white light at cosine 0.5 give 0.7; several lights can add up to more than
// 1, and the sum is not clamped here.
struct Lights {
    Vec3 ambient;
    std::vector<std::pair<Vec3, Vec3>> directional;  // towards the light, colour
    Vec3 Shade(Vec3 normal) const {
        Vec3 sum = ambient;
        for (const auto& [toLight, color] : directional) {
            const float d = Dot(normal, toLight);
            if (d > 0) sum = sum + color * d;
        }
        return sum;
    }
};


class Renderer {
public:
    Renderer(const ViewSetup& view, Device& device) : m_view(view), m_scratch(device.Scratch()) {
        m_scratch.deferred.clear();
        m_lightsOn = (device.GetQuality() & D3DRMLIGHT_MASK) == D3DRMLIGHT_ON;
        m_gouraud = (device.GetQuality() & D3DRMSHADE_MASK) != D3DRMSHADE_FLAT;
        m_sorted = (device.GetRenderMode() & D3DRMRENDERMODE_SORTEDTRANSPARENCY) != 0;
        m_toCamera = Inverse(view.camera);
        const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
        m_cx = static_cast<float>(view.left) + w / 2;
        m_cy = static_cast<float>(view.top) + h / 2;
        // Non-uniform scaling stretches the field over both sides; uniform
        // scaling spans the field over the longer side and keeps pixels square.
        m_halfX = view.uniformScaling ? std::max(w, h) / 2 : w / 2;
        m_halfY = view.uniformScaling ? std::max(w, h) / 2 : h / 2;
        m_guardX = kGuardBand / std::max(1.0f, m_halfX);
        m_guardY = kGuardBand / std::max(1.0f, m_halfY);
        dx::DxSurface* surface = device.Surface();
        m_target.color = surface->Row(0);
        m_target.depth = device.Depth().data();
        m_target.pitch = surface->Width();
        m_target.left = std::max(0, view.left);
        m_target.top = std::max(0, view.top);
        m_target.right = std::min<int>(surface->Width(), view.left + view.width);
        m_target.bottom = std::min<int>(surface->Height(), view.top + view.height);
    }

    void GatherLights(const Frame& frame, const Affine& world, int depth) {
        for (const auto& light : frame.Lights()) {
            // A directional light shines along its frame's z axis, or against it in a right-handed
            // frame; the stored vector points the opposite way, towards the light. Normalizing
            // removes any scale in the frame's placement, which would otherwise change the
            // brightness. Other light types are passed over.
            if (light->GetType() == D3DRMLIGHT_AMBIENT) m_lights.ambient = m_lights.ambient + light->Color();
            else if (light->GetType() == D3DRMLIGHT_DIRECTIONAL)
                m_lights.directional.push_back(
                    {Normalize(frame.RightHanded() ? world.Column(2) : world.Column(2) * -1.0f), light->Color()});
        }
        for (const auto& child : frame.Children()) GatherLights(*child, world * child->Local(), depth);
    }

    // Depth grows just when a frame is entered as a visual, not on the way to a child, so deep
    // ordinary hierarchies are not cut off. Visuals that are neither a mesh nor a frame are
    // skipped.
    void DrawTree(const Frame& frame, const Affine& world, int depth) {
        if (depth > kMaxVisualDepth) return;
        for (const auto& visual : frame.Visuals()) {
            if (CComPtr<MeshBuilder> mesh = MeshFrom(visual)) DrawMesh(*mesh, world);
            else if (CComPtr<Frame> f = FrameFrom(visual)) DrawTree(*f, world * f->Local(), depth + 1);
        }
        for (const auto& child : frame.Children()) DrawTree(*child, world * child->Local(), depth);
    }

    void DrawDeferred() {
        if (m_sorted)
            std::stable_sort(m_scratch.deferred.begin(), m_scratch.deferred.end(),
                             [](const Deferred& a, const Deferred& b) { return a.key > b.key; });
        for (Deferred& d : m_scratch.deferred) {
            if (d.state.texture) d.state.texture = &d.texture;
            DrawTriangle(m_target, d.state, d.v[0], d.v[1], d.v[2]);
        }
    }

private:
    // Comparing against W instead of dividing by it keeps the tests meaningful for points at or
    // behind the camera, where W is zero or negative.
    unsigned Outcode(const ClipVertex& c) const {
        unsigned code = 0;
        if (c.Z < 0) code |= kNear;
        if (c.Z > c.W) code |= kFar;
        if (c.X < -m_guardX * c.W) code |= kLeft;
        if (c.X > m_guardX * c.W) code |= kRight;
        if (c.Y < -m_guardY * c.W) code |= kBottom;
        if (c.Y > m_guardY * c.W) code |= kTop;
        return code;
    }

    // Signed distance to one plane of the view volume (inside >= 0).
    float Distance(const ClipVertex& c, unsigned plane) const {
        // Each expression must agree with the matching test in Outcode. All are linear in the
        // vertex, which lets Cross find the crossing from the two end distances alone.
        switch (plane) {
            case kNear: return c.Z;
            case kFar: return c.W - c.Z;
            case kLeft: return c.X + m_guardX * c.W;
            case kRight: return m_guardX * c.W - c.X;
            case kBottom: return c.Y + m_guardY * c.W;
            default: return m_guardY * c.W - c.Y;
        }
    }

    // A strict order by position alone. Ends at the same position compare false both ways, so they
    // are not swapped.
    static bool Before(const ClipVertex& a, const ClipVertex& b) {
        if (a.X != b.X) return a.X < b.X;
        if (a.Y != b.Y) return a.Y < b.Y;
        if (a.Z != b.Z) return a.Z < b.Z;
        return a.W < b.W;
    }

    // The crossing point of an edge with a plane, computed from the edge's
    // ends in one fixed order, so two faces sharing the edge get the same point.
    ClipVertex Cross(const ClipVertex& p, const ClipVertex& q, unsigned plane) const {
        const bool swap = Before(q, p);
        const ClipVertex& a = swap ? q : p;
        const ClipVertex& b = swap ? p : q;
        const float da = Distance(a, plane), db = Distance(b, plane);
        // The caller asks for a crossing just when the ends lie on different sides, so the divisor
        // is not zero. Distances 3 and -1 give t = 3 / 4, three quarters of the way from a to b.
        // Colours and texture coordinates can share t because the mixing happens before the
        // division by W.
        const float t = da / (da - db);
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        return {mix(a.X, b.X), mix(a.Y, b.Y), mix(a.Z, b.Z), mix(a.W, b.W), mix(a.r, b.r), mix(a.g, b.g),
                mix(a.b, b.b), mix(a.a, b.a), mix(a.u, b.u), mix(a.v, b.v)};
    }

    // W must be positive, which holds for vertices with code 0 and for those left after near
    // clipping, given a positive front distance in perspective. Y is subtracted because rows count
    // downwards, and 1/W is passed on with the vertex.
    RasterVertex Project(const ClipVertex& c) const {
        const float q = 1.0f / c.W;
        return {m_cx + c.X * q * m_halfX, m_cy - c.Y * q * m_halfY, c.Z * q, q, c.r, c.g, c.b, c.a, c.u, c.v};
    }

    void Emit(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterState& state,
              bool translucent) {
        if (!translucent) {
            DrawTriangle(m_target, state, a, b, c);
            return;
        }
        Deferred d{{a, b, c}, state, state.texture ? *state.texture : RasterTexture{}, (a.z + b.z + c.z) / 3,
                   m_scratch.deferred.size()};
        d.state.blend = true;
        m_scratch.deferred.push_back(d);
    }

    // Cuts the polygon against one plane after another, swapping two buffers. A convex polygon
    // gains at most one vertex per plane, so six planes make at most 3 + 6 = 9, within the 16
    // slots. A triangle with one corner behind the near plane becomes a quad and is emitted as two
    // triangles.
    void ClipAndEmit(const ClipVertex (&tri)[3], unsigned codes, const RasterState& state, bool translucent) {
        ClipVertex bufA[16], bufB[16];
        int n = 3;
        std::copy(tri, tri + 3, bufA);
        ClipVertex* in = bufA;
        ClipVertex* out = bufB;
        for (unsigned plane = 1; plane <= kTop; plane <<= 1) {
            // Planes that no original corner lies outside are skipped: new points lie between old
            // ones, so they cannot cross such a plane either. The near plane comes first, so in
            // perspective W is positive before the side planes are applied.
            if (!(codes & plane)) continue;
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const ClipVertex& p = in[i];
                const ClipVertex& q = in[(i + 1) % n];
                const bool pin = Distance(p, plane) >= 0, qin = Distance(q, plane) >= 0;
                // Writing the kept corner before the crossing preserves the winding. A corner
                // exactly on the plane counts as inside.
                if (pin) out[m++] = p;
                if (pin != qin) out[m++] = Cross(p, q, plane);
            }
            std::swap(in, out);
            n = m;
            if (n < 3) return;
        }
        RasterVertex pv[16];
        for (int i = 0; i < n; ++i) pv[i] = Project(in[i]);
        for (int i = 1; i + 1 < n; ++i) Emit(pv[0], pv[i], pv[i + 1], state, translucent);
    }

    // A mesh in four steps, as a software pipeline sets up its triangles:
    // the vertices into the view volume, the light of the normals, then for
    // each face its raster state with the colours of its corners, and its fan.
    void DrawMesh(MeshBuilder& builder, const Affine& world) {
        const MeshData& mesh = builder.Data();
        if (mesh.FaceCount() == 0) return;
        TransformVertices(mesh, world);
        LightNormals(mesh, world);
        for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
            FaceState face;
            SetFaceState(builder, f, world, face);
            ColourCorners(builder, f, world, face);
            EmitFan(mesh, f, face);
        }
    }

    // What one face draws with. The state points at the texture beside it,
    // so a face state stays where it was made.
    struct FaceState {
        FaceState() = default;
        FaceState(const FaceState&) = delete;
        FaceState& operator=(const FaceState&) = delete;
        RasterState state;
        RasterTexture texture{};
        bool translucent = false;
        Vec3 flatLight{1, 1, 1};  // a flat-shaded face's light
    };

    // Step 1: every vertex into clip space with the planes it lies outside;
    // a vertex inside is projected once for all the faces that share it.
    void TransformVertices(const MeshData& mesh, const Affine& world) {
        const Affine toView = m_toCamera * world;
        const float kx = 1.0f / m_view.field, ky = kx;
        const float front = m_view.front, back = m_view.back;
        const float zScale = m_view.perspective ? back / (back - front) : 1.0f / (back - front);
        // Depth runs along the camera's facing: its z axis, or -z when right-handed.
        const float depthSign = m_view.rightHanded ? -1.0f : 1.0f;
        const std::size_t count = mesh.positions.size();
        m_scratch.clip.resize(count);
        m_scratch.codes.resize(count);
        m_scratch.screen.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3 c = toView.Apply(mesh.positions[i]);
            ClipVertex& v = m_scratch.clip[i];
            const float depth = depthSign * c.z;
            v.X = c.x * kx;
            v.Y = c.y * ky;
            v.W = m_view.perspective ? depth : 1.0f;
            v.Z = (depth - front) * zScale;
            m_scratch.codes[i] = std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z) && std::isfinite(v.W)
                               ? Outcode(v)
                               : kUnusable;
            if (m_scratch.codes[i] == 0) m_scratch.screen[i] = Project(v);
        }
    }

    // Step 2: light per normal, not per corner: meshes share normals widely.
    // The vertex normals, for corners without a normal of their own, are
    // lit when a corner first needs them (CornerLight).
    void LightNormals(const MeshData& mesh, const Affine& world) {
        m_vertexNormalsLit = false;
        if (!m_lightsOn) return;
        m_scratch.normalLight.resize(mesh.normals.size());
        for (std::size_t i = 0; i < mesh.normals.size(); ++i)
            m_scratch.normalLight[i] = m_lights.Shade(Normalize(world.Linear(mesh.normals[i])));
    }

    Vec3 CornerLight(MeshBuilder& builder, const Corner& c, const Affine& world) {
        if (!m_lightsOn) return kWhite;
        if (c.normal != kNoNormal) return m_scratch.normalLight[c.normal];
        if (!m_vertexNormalsLit) {
            const std::vector<Vec3>& normals = builder.VertexNormals();
            const std::size_t count = builder.Data().positions.size();
            m_scratch.vertexLight.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                m_scratch.vertexLight[i] = m_lights.Shade(Normalize(world.Linear(normals[i])));
            m_vertexNormalsLit = true;
        }
        return m_scratch.vertexLight[c.vertex];
    }

    // Step 3: the face's raster state: shading, perspective, its texture,
    // and the light of the whole face when shading is flat.
    void SetFaceState(MeshBuilder& builder, std::size_t f, const Affine& world, FaceState& face) const {
        const MeshData& mesh = builder.Data();
        face.state.gouraud = m_gouraud;
        face.state.perspective = builder.GetPerspective() != FALSE;
        if (const std::uint16_t t = mesh.faceTexture[f]; t != kNoTexture) {
            const Texture& tex = *mesh.textures[t];
            face.texture = {tex.Pixels(), tex.Width(), tex.Height(), tex.Wrapped()};
            face.state.texture = &face.texture;
            face.translucent = tex.Translucent();
        }
        if (!m_gouraud && m_lightsOn) face.flatLight = m_lights.Shade(Normalize(world.Linear(FaceNormal(mesh, f))));
    }

    // Step 3, corners: lit base colour, alpha from the base (a corner that
    // is not opaque makes the face blend); positions for corners inside the
    // volume, taken from the projected vertex.
    void ColourCorners(MeshBuilder& builder, std::size_t f, const Affine& world, FaceState& face) {
        const MeshData& mesh = builder.Data();
        const std::uint32_t first = mesh.faceStart[f], count = mesh.FaceSize(f);
        const D3DCOLOR faceColor = mesh.faceColor[f];
        const bool hasColors = !mesh.vertexColors.empty();
        const bool hasUV = !mesh.uv.empty();
        m_scratch.corner.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Corner& c = mesh.corners[first + i];
            const D3DCOLOR base = hasColors ? mesh.vertexColors[c.vertex] : faceColor;
            const Vec3 light = m_gouraud ? CornerLight(builder, c, world) : face.flatLight;
            RasterVertex& v = m_scratch.corner[i];
            if (m_scratch.codes[c.vertex] == 0) v = m_scratch.screen[c.vertex];
            v.r = static_cast<float>((base >> 16) & 255) * (1.0f / 255.0f) * light.x;
            v.g = static_cast<float>((base >> 8) & 255) * (1.0f / 255.0f) * light.y;
            v.b = static_cast<float>(base & 255) * (1.0f / 255.0f) * light.z;
            v.a = static_cast<float>(base >> 24) * (1.0f / 255.0f);
            face.translucent = face.translucent || (base >> 24) != 255;
            v.u = hasUV ? mesh.uv[c.vertex].u : 0.0f;
            v.v = hasUV ? mesh.uv[c.vertex].v : 0.0f;
        }
    }

    // Step 4: the face as a fan around its first corner. A triangle outside
    // one plane of the volume, or with an unusable vertex, is left out; one
    // inside is drawn as it is; one across the volume's edge is clipped.
    void EmitFan(const MeshData& mesh, std::size_t f, const FaceState& face) {
        const std::uint32_t first = mesh.faceStart[f], count = mesh.FaceSize(f);
        const RasterVertex* corner = m_scratch.corner.data();
        const std::uint32_t i0 = mesh.corners[first].vertex;
        for (std::uint32_t i = 1; i + 1 < count; ++i) {
            const std::uint32_t i1 = mesh.corners[first + i].vertex, i2 = mesh.corners[first + i + 1].vertex;
            const unsigned c0 = m_scratch.codes[i0], c1 = m_scratch.codes[i1], c2 = m_scratch.codes[i2];
            if ((c0 & c1 & c2) || ((c0 | c1 | c2) & kUnusable)) continue;
            if ((c0 | c1 | c2) == 0) {
                Emit(corner[0], corner[i], corner[i + 1], face.state, face.translucent);
                continue;
            }
            const ClipVertex tri[3] = {Coloured(m_scratch.clip[i0], corner[0]), Coloured(m_scratch.clip[i1], corner[i]),
                                       Coloured(m_scratch.clip[i2], corner[i + 1])};
            ClipAndEmit(tri, c0 | c1 | c2, face.state, face.translucent);
        }
    }

    // A clip-space vertex with the colour and texture place of a corner.
    static ClipVertex Coloured(ClipVertex v, const RasterVertex& corner) {
        v.r = corner.r, v.g = corner.g, v.b = corner.b, v.a = corner.a, v.u = corner.u, v.v = corner.v;
        return v;
    }

    static constexpr Vec3 kWhite{1, 1, 1};

    const ViewSetup& m_view;
    RasterTarget m_target{};
    Affine m_toCamera;
    Lights m_lights;
    bool m_lightsOn = true;
    bool m_gouraud = true;
    bool m_sorted = true;
    bool m_vertexNormalsLit = false;  // for the mesh being drawn
    float m_cx = 0, m_cy = 0, m_halfX = 1, m_halfY = 1, m_guardX = 1, m_guardY = 1;
    RenderScratch& m_scratch;  // the device's buffers, reused from frame to frame
};

}  // namespace

// The lock is declared before the renderer and so is released after it, once the last triangle is
// drawn. Running out of memory while drawing becomes an error code; triangles already drawn stay
// on the surface, and the deferred ones are discarded by the next render.
HRESULT RenderScene(const ViewSetup& view, Frame& scene, Device& device) {
    dx::ScopedSurfaceLock lock(device.Surface(), true);
    if (FAILED(lock.Result())) return lock.Result();
    Renderer renderer(view, device);
    const Affine sceneWorld = scene.World();
    renderer.GatherLights(scene, sceneWorld, 0);
    try {
        renderer.DrawTree(scene, sceneWorld, 0);
        renderer.DrawDeferred();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace rm
