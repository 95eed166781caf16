// Writes the program's default meshes, and large meshes for benchmarks, as
// text `.x` files. Geometry follows the convention of the retained-mode
// layer: left-handed coordinates, y up, and front faces listed clockwise as
// seen from outside, so that (v1 - v0) x (v2 - v0) points outward.
//
//   pomrel_meshgen defaults FOLDER          defaulta.x (torus), defaultb.x (faceted sphere)
//   pomrel_meshgen torus RING TUBE FILE     a torus of RING x TUBE quads
//
// The output depends only on the arguments, so a rebuild writes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;
constexpr double kPi = 3.14159265358979323846;

struct GenMaterial {
    std::array<double, 4> color;
    double power;
    Vec3 specular;
};

struct GenMesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> texcoords;  // one per position
    std::vector<std::vector<unsigned>> faces;
    std::vector<std::vector<unsigned>> faceNormals;
    std::vector<GenMaterial> materials;
    std::vector<unsigned> faceMaterials;
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 Normalized(const Vec3& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Six decimals, and never "-0.000000", so the text is stable across libms.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    if (std::string(text) == "-0.000000") return "0.000000";
    return text;
}

template <class Item, class Write>
void WriteList(std::string& out, const std::vector<Item>& items, Write write) {
    out += std::to_string(items.size()) + ";\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += "  ";
        write(items[i]);
        out += i + 1 < items.size() ? ",\n" : ";\n";
    }
}

void WriteVectors(std::string& out, const std::vector<Vec3>& items) {
    WriteList(out, items, [&](const Vec3& v) { out += Num(v[0]) + ";" + Num(v[1]) + ";" + Num(v[2]) + ";"; });
}

void WriteFaces(std::string& out, const std::vector<std::vector<unsigned>>& faces) {
    WriteList(out, faces, [&](const std::vector<unsigned>& face) {
        out += std::to_string(face.size()) + ";";
        for (std::size_t i = 0; i < face.size(); ++i) out += (i ? "," : "") + std::to_string(face[i]);
        out += ";";
    });
}

std::string MeshText(const GenMesh& mesh) {
    std::string out = "xof 0303txt 0032\n// Written by pomrel_meshgen.\n\nMesh " + mesh.name + " {\n";
    out.reserve(mesh.faces.size() * 80);
    WriteVectors(out, mesh.positions);
    WriteFaces(out, mesh.faces);
    out += "\nMeshNormals {\n";
    WriteVectors(out, mesh.normals);
    WriteFaces(out, mesh.faceNormals);
    out += "}\n\nMeshTextureCoords {\n";
    WriteList(out, mesh.texcoords, [&](const Vec2& uv) { out += Num(uv[0]) + ";" + Num(uv[1]) + ";"; });
    out += "}\n\nMeshMaterialList {\n" + std::to_string(mesh.materials.size()) + ";\n";
    WriteList(out, mesh.faceMaterials, [&](unsigned index) { out += std::to_string(index); });
    for (const GenMaterial& m : mesh.materials) {
        out += "Material {\n  " + Num(m.color[0]) + ";" + Num(m.color[1]) + ";" + Num(m.color[2]) + ";" + Num(m.color[3]) +
               ";;\n  " + Num(m.power) + ";\n  " + Num(m.specular[0]) + ";" + Num(m.specular[1]) + ";" +
               Num(m.specular[2]) + ";;\n  0.000000;0.000000;0.000000;;\n}\n";
    }
    out += "}\n}\n";
    return out;
}

// A ring in the xy plane around the z axis, facing the camera that looks
// along -z. Smooth normals; a seam of doubled vertices carries the texture
// coordinates' wrap.
GenMesh Torus(unsigned ring, unsigned tube, double major, double minor) {
    GenMesh mesh;
    mesh.name = "torus";
    for (unsigned i = 0; i <= ring; ++i) {
        const double u = 2 * kPi * i / ring;
        for (unsigned j = 0; j <= tube; ++j) {
            const double v = 2 * kPi * j / tube;
            const double r = major + minor * std::cos(v);
            mesh.positions.push_back({r * std::cos(u), r * std::sin(u), minor * std::sin(v)});
            mesh.normals.push_back({std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)});
            mesh.texcoords.push_back({double(i) / ring, double(j) / tube});
        }
    }
    const auto at = [&](unsigned i, unsigned j) { return i * (tube + 1) + j; };
    for (unsigned i = 0; i < ring; ++i) {
        for (unsigned j = 0; j < tube; ++j) {
            mesh.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    mesh.faceNormals = mesh.faces;
    mesh.materials.push_back({{0.90, 0.55, 0.20, 1.0}, 24.0, {0.6, 0.6, 0.6}});
    mesh.faceMaterials.assign(mesh.faces.size(), 0);
    return mesh;
}

// An icosahedron divided `levels` times and pushed onto the unit sphere,
// with one normal per face, so it looks cut like a gem. Every face has its
// own three vertices; texture coordinates wrap once around the y axis.
GenMesh FacetedSphere(unsigned levels, double radius) {
    const double t = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec3> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& c : corners) c = Normalized(c);
    std::vector<std::array<unsigned, 3>> triangles = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4},  {3, 4, 2}, {3, 2, 6}, {3, 6, 8},  {3, 8, 9},   {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7},  {9, 8, 1}};
    for (unsigned level = 0; level < levels; ++level) {
        std::map<std::pair<unsigned, unsigned>, unsigned> middles;
        const auto middle = [&](unsigned a, unsigned b) {
            const auto key = std::minmax(a, b);
            const auto found = middles.find(key);
            if (found != middles.end()) return found->second;
            const Vec3& p = corners[a];
            const Vec3& q = corners[b];
            corners.push_back(Normalized({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
            return middles[key] = static_cast<unsigned>(corners.size() - 1);
        };
        std::vector<std::array<unsigned, 3>> finer;
        for (const auto& [a, b, c] : triangles) {
            const unsigned ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            finer.insert(finer.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
        }
        triangles = std::move(finer);
    }

    GenMesh mesh;
    mesh.name = "gem";
    for (const auto& triangle : triangles) {
        std::array<Vec3, 3> p;
        for (int k = 0; k < 3; ++k) p[k] = corners[triangle[k]];
        Vec3 n = Normalized(Cross(Sub(p[1], p[0]), Sub(p[2], p[0])));
        const Vec3 centre = {p[0][0] + p[1][0] + p[2][0], p[0][1] + p[1][1] + p[2][1], p[0][2] + p[1][2] + p[2][2]};
        // The table above winds the other way round; list the corners so
        // that the cross product points outward.
        if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0) {
            std::swap(p[1], p[2]);
            n = {-n[0], -n[1], -n[2]};
        }
        std::array<double, 3> u;
        for (int k = 0; k < 3; ++k) u[k] = std::atan2(p[k][2], p[k][0]) / (2 * kPi) + 0.5;
        // A face across the wrap of u takes its small values round to the far side.
        if (*std::max_element(u.begin(), u.end()) - *std::min_element(u.begin(), u.end()) > 0.5) {
            for (double& value : u) value += value < 0.5 ? 1 : 0;
        }
        const unsigned first = static_cast<unsigned>(mesh.positions.size());
        for (int k = 0; k < 3; ++k) {
            mesh.positions.push_back({p[k][0] * radius, p[k][1] * radius, p[k][2] * radius});
            mesh.texcoords.push_back({u[k], std::acos(std::clamp(p[k][1], -1.0, 1.0)) / kPi});
        }
        const unsigned face = static_cast<unsigned>(mesh.faces.size());
        mesh.faces.push_back({first, first + 1, first + 2});
        mesh.normals.push_back(n);
        mesh.faceNormals.push_back({face, face, face});
        mesh.faceMaterials.push_back(centre[1] >= 0 ? 0 : 1);
    }
    mesh.materials.push_back({{0.35, 0.60, 0.95, 1.0}, 40.0, {0.9, 0.9, 0.9}});
    mesh.materials.push_back({{0.92, 0.92, 0.88, 1.0}, 40.0, {0.9, 0.9, 0.9}});
    return mesh;
}

bool Write(const std::filesystem::path& path, const GenMesh& mesh) {
    const std::string text = MeshText(mesh);
    // Written beside and renamed, so a reader never sees half a mesh.
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "pomrel_meshgen: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::fprintf(stderr, "pomrel_meshgen: cannot rename to %s: %s\n", path.c_str(), ec.message().c_str());
    return !ec;
}

int Usage() {
    std::fprintf(stderr, "usage: pomrel_meshgen defaults FOLDER\n       pomrel_meshgen torus RING TUBE FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "defaults" && argc == 3) {
        const std::filesystem::path folder = argv[2];
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const bool ok = Write(folder / "defaulta.x", Torus(32, 16, 1.0, 0.4)) && Write(folder / "defaultb.x", FacetedSphere(2, 1.2));
        return ok ? 0 : 1;
    }
    if (verb == "torus" && argc == 5) {
        const long ring = std::strtol(argv[2], nullptr, 10);
        const long tube = std::strtol(argv[3], nullptr, 10);
        if (ring < 3 || tube < 3 || ring > 100000 || tube > 100000) return Usage();
        return Write(argv[4], Torus(static_cast<unsigned>(ring), static_cast<unsigned>(tube), 1.0, 0.4)) ? 0 : 1;
    }
    return Usage();
}
