// The scenes both renderers draw in the comparison: plain arrays of triangles
// with normals, texture coordinates and a texture, so that our engine and
// OpenGL get exactly the same geometry. Header-only; no engine types.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench3d {

struct SceneData {
    std::string name;
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<float> normals;    // one per vertex
    std::vector<float> uv;         // u, v per vertex; empty without texture
    std::vector<std::uint32_t> triangles;  // three indices each, wound outward
    int textureSize = 0;           // square texture, opaque 0xAARRGGBB
    std::vector<std::uint32_t> texture;
    // Orientation of the mesh: the direction it faces and up, in the scene.
    float facing[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};

    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

// The camera of the workbench: at (0, 0, 4) looking down -z; near plane 1,
// far plane 100, field 0.5 stretched over the whole viewport; a white
// directional light shining along -z.
constexpr float kCameraZ = 4, kFront = 1, kBack = 100, kField = 0.5f;

inline void AddVertex(SceneData& s, float x, float y, float z, float nx, float ny, float nz, float u = 0,
                      float v = 0) {
    s.positions.insert(s.positions.end(), {x, y, z});
    const float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    s.normals.insert(s.normals.end(), {nx / l, ny / l, nz / l});
    if (!s.textureSize) return;
    s.uv.insert(s.uv.end(), {u, v});
}

// A torus of segments x sides quads (two triangles each), tilted towards the viewer.
inline SceneData Torus(int segments, int sides) {
    SceneData s;
    s.name = "gouraud" + std::to_string(2 * segments * sides / 1000) + "k";
    const float pi = 3.14159265f, R = 1.0f, r = 0.38f;
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const float a = 2 * pi * i / segments, b = 2 * pi * j / sides;
            AddVertex(s, (R + r * std::cos(b)) * std::cos(a), r * std::sin(b), (R + r * std::cos(b)) * std::sin(a),
                      std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
        }
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>((i % segments) * sides + (j % sides)); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const std::uint32_t q[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            s.triangles.insert(s.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
    s.facing[0] = 0, s.facing[1] = -0.6f, s.facing[2] = 0.8f;
    s.up[0] = 0, s.up[1] = 0.8f, s.up[2] = 0.6f;
    return s;
}

// A textured plane of cells x cells quads filling most of the view, tilted
// back so that perspective correction matters.
inline SceneData TexturedPlane(int cells) {
    SceneData s;
    s.name = "textured" + std::to_string(2 * cells * cells);
    s.textureSize = 256;
    s.texture.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            s.texture[y * 256 + x] = ((x / 32 + y / 32) % 2) ? 0xFF2040C0u : 0xFFE0E0E0u ^ ((x * 3 + y * 5) & 0x1F);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
            AddVertex(s, (u * 2 - 1) * 2.2f, (1 - v * 2) * 1.7f, 0, 0, 0, 1, u * 2, v * 2);
        }
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            s.triangles.insert(s.triangles.end(),
                               {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    // Facing away from the viewer (the frame's z axis, and with it the
    // plane's normal, then points at the camera), the top tipped back.
    s.facing[0] = 0, s.facing[1] = -0.3f, s.facing[2] = -1;
    s.up[0] = 0, s.up[1] = 1, s.up[2] = -0.3f;
    return s;
}

// Scenes exported by one renderer for the other: a little binary file.
inline bool SaveScene(const SceneData& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t n[5] = {static_cast<std::uint32_t>(s.positions.size()), static_cast<std::uint32_t>(s.uv.size()),
                                static_cast<std::uint32_t>(s.triangles.size()), static_cast<std::uint32_t>(s.textureSize),
                                static_cast<std::uint32_t>(s.name.size())};
    bool ok = std::fwrite(n, sizeof n, 1, f) == 1;
    ok = ok && std::fwrite(s.name.data(), 1, s.name.size(), f) == s.name.size();
    ok = ok && std::fwrite(s.positions.data(), 4, s.positions.size(), f) == s.positions.size();
    ok = ok && std::fwrite(s.normals.data(), 4, s.normals.size(), f) == s.normals.size();
    ok = ok && std::fwrite(s.uv.data(), 4, s.uv.size(), f) == s.uv.size();
    ok = ok && std::fwrite(s.triangles.data(), 4, s.triangles.size(), f) == s.triangles.size();
    ok = ok && std::fwrite(s.texture.data(), 4, s.texture.size(), f) == s.texture.size();
    ok = ok && std::fwrite(s.facing, 4, 3, f) == 3 && std::fwrite(s.up, 4, 3, f) == 3;
    return std::fclose(f) == 0 && ok;
}

inline bool LoadScene(const std::string& path, SceneData& s) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint32_t n[5];
    bool ok = std::fread(n, sizeof n, 1, f) == 1 && n[4] < 256 && n[0] < (1u << 28) && n[1] < (1u << 28) &&
              n[2] < (1u << 28) && n[3] <= 4096;
    if (ok) {
        s.name.resize(n[4]);
        s.positions.resize(n[0]);
        s.normals.resize(n[0]);
        s.uv.resize(n[1]);
        s.triangles.resize(n[2]);
        s.textureSize = static_cast<int>(n[3]);
        s.texture.resize(static_cast<std::size_t>(n[3]) * n[3]);
        ok = std::fread(s.name.data(), 1, n[4], f) == n[4] && std::fread(s.positions.data(), 4, n[0], f) == n[0] &&
             std::fread(s.normals.data(), 4, n[0], f) == n[0] && std::fread(s.uv.data(), 4, n[1], f) == n[1] &&
             std::fread(s.triangles.data(), 4, n[2], f) == n[2] &&
             std::fread(s.texture.data(), 4, s.texture.size(), f) == s.texture.size() &&
             std::fread(s.facing, 4, 3, f) == 3 && std::fread(s.up, 4, 3, f) == 3;
    }
    std::fclose(f);
    return ok;
}

}  // namespace bench3d

namespace bench3d {

// The mesh frame's axes (columns x, y, z) for a facing and an up vector
// under the right-handed option: z is the opposite of the facing.
inline void ModelBasis(const SceneData& s, float m[3][3]) {
    auto norm = [](float v[3]) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= l;
    };
    float z[3] = {-s.facing[0], -s.facing[1], -s.facing[2]};
    norm(z);
    float y[3] = {s.up[0], s.up[1], s.up[2]};
    const float d = y[0] * z[0] + y[1] * z[1] + y[2] * z[2];
    for (int i = 0; i < 3; ++i) y[i] -= d * z[i];
    norm(y);
    const float x[3] = {y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = x[r];
        m[r][1] = y[r];
        m[r][2] = z[r];
    }
}

// A picture as a binary PPM, for looking at both renderers' output.
inline void SavePpm(const std::string& path, const std::uint32_t* argb, int w, int h, bool bottomUp) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = argb + static_cast<std::size_t>(bottomUp ? h - 1 - y : y) * w;
        for (int x = 0; x < w; ++x) {
            const unsigned char px[3] = {static_cast<unsigned char>(row[x] >> 16), static_cast<unsigned char>(row[x] >> 8),
                                         static_cast<unsigned char>(row[x])};
            std::fwrite(px, 1, 3, f);
        }
    }
    std::fclose(f);
}

}  // namespace bench3d
