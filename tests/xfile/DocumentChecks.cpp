/*
 * Checks, measures and prints parsed mesh documents for the tests. Every walk follows the same
 * tree: a top-level object is a mesh or a frame, and a frame holds meshes and further frames. One
 * walk reports the first broken rule, one adds up sizes and bounds, and one renders the document
 * as a single line of text to compare. Run BrokenInvariant before Count on a doubtful document,
 * since Count uses face indices without checking them.
 */
#include "DocumentChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace xfile_test {

using namespace platform::xfile;

namespace {

template <std::size_t N>
bool Finite(const std::array<float, N>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A NaN fails both comparisons, so colours need no separate Finite check.
template <std::size_t N>
bool Unit(const std::array<float, N>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v >= 0 && v <= 1; });
}

// Returns the first broken rule as text, or an empty string when all hold. List sizes are compared
// before their elements, because later loops read two lists in step.
std::string MeshInvariant(const Mesh& mesh) {
    const std::string where = "mesh '" + mesh.name + "': ";
    for (const Vec3& p : mesh.positions) {
        if (!Finite(p)) return where + "position not finite";
    }
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (mesh.faces[f].size() < 3) return where + "face with fewer than 3 vertices";
        for (std::uint32_t i : mesh.faces[f]) {
            // Indices are unsigned, so only the upper end needs a test: with 3 positions, 2 is the
            // last valid index.
            if (i >= mesh.positions.size()) return where + "face vertex out of range";
        }
    }
    for (const Vec3& n : mesh.normals) {
        if (!Finite(n)) return where + "normal not finite";
    }
    // Normals per face are optional, but once present they must mirror the faces, with one list
    // per face and one index per corner. They index the normals, not the positions, so the two
    // arrays may differ in length.
    if (!mesh.faceNormals.empty()) {
        if (mesh.faceNormals.size() != mesh.faces.size()) return where + "face normals not one per face";
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            if (mesh.faceNormals[f].size() != mesh.faces[f].size()) return where + "face normal size differs from face";
            for (std::uint32_t i : mesh.faceNormals[f]) {
                if (i >= mesh.normals.size()) return where + "face normal out of range";
            }
        }
    }
    if (!mesh.texcoords.empty() && mesh.texcoords.size() != mesh.positions.size()) return where + "texcoords not per vertex";
    for (const Vec2& uv : mesh.texcoords) {
        if (!Finite(uv)) return where + "texture coordinate not finite";
    }
    if (!mesh.vertexColors.empty() && mesh.vertexColors.size() != mesh.positions.size()) {
        return where + "vertex colours not per vertex";
    }
    for (const Color4& c : mesh.vertexColors) {
        if (!Unit(c)) return where + "vertex colour outside 0..1";
    }
    if (!mesh.faceMaterials.empty() && mesh.faceMaterials.size() != mesh.faces.size()) {
        return where + "face materials not one per face";
    }
    // With an empty material list any entry fails here, even 0.
    for (std::uint32_t m : mesh.faceMaterials) {
        if (m >= mesh.materials.size()) return where + "face material out of range";
    }
    for (const Material& m : mesh.materials) {
        if (!Unit(m.faceColor) || !Unit(m.specular) || !Unit(m.emissive)) return where + "material colour outside 0..1";
        // Power is no colour and may exceed 1, so it only has to be finite.
        if (!std::isfinite(m.power)) return where + "material power not finite";
    }
    return {};
}

// Goes depth first: the transform, the frame's own meshes, then its children. A message from a
// deeper level is passed up unchanged.
std::string FrameInvariant(const Frame& frame) {
    if (!Finite(frame.transform)) return "frame '" + frame.name + "': transform not finite";
    for (const Mesh& mesh : frame.meshes) {
        if (std::string broken = MeshInvariant(mesh); !broken.empty()) return broken;
    }
    for (const Frame& child : frame.children) {
        if (std::string broken = FrameInvariant(child); !broken.empty()) return broken;
    }
    return {};
}

void ForEachMesh(const Document& document, const std::function<void(const Mesh&)>& visit) {
    // Held in a named std::function so that the lambda can call itself for child frames.
    std::function<void(const Frame&)> walk = [&](const Frame& frame) {
        for (const Mesh& mesh : frame.meshes) visit(mesh);
        for (const Frame& child : frame.children) walk(child);
    };
    for (const Object& object : document.objects) {
        if (object.kind == Object::Kind::Mesh) visit(object.mesh);
        else walk(object.frame);
    }
}

// %g keeps six significant digits and drops trailing zeros: 0.5 stays "0.5" and a third becomes
// "0.333333". Values that differ only beyond that print alike.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

template <std::size_t N>
std::string Tuple(const std::array<float, N>& values) {
    std::string out = "(";
    for (std::size_t i = 0; i < N; ++i) out += (i ? "," : "") + Num(values[i]);
    return out + ")";
}

std::string Indices(const std::vector<std::uint32_t>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
    return out + "]";
}

// The face colour is always printed, the rest only when not zero or empty, which keeps expected
// texts short. A power of 8 adds " p8"; a texture shows its name and its path, joined by ">".
std::string DescribeMaterial(const Material& m) {
    std::string out = "[" + (m.name.empty() ? std::string() : m.name + " ") + "c" + Tuple(m.faceColor);
    if (m.power != 0) out += " p" + Num(m.power);
    if (m.specular != Vec3{0, 0, 0}) out += " s" + Tuple(m.specular);
    if (m.emissive != Vec3{0, 0, 0}) out += " e" + Tuple(m.emissive);
    if (!m.texture.empty() || !m.texturePath.empty()) out += " tex=" + m.texture + ">" + m.texturePath;
    return out + "]";
}

std::string DescribeMesh(const Mesh& mesh) {
    std::string out = "mesh" + (mesh.name.empty() ? std::string() : " " + mesh.name) + ":";
    // Skips empty text, so an absent list leaves no label behind.
    const auto part = [&](const char* label, const std::string& text) {
        if (!text.empty()) out += std::string(" ") + label + "=" + text;
    };
    std::string text;
    for (const Vec3& p : mesh.positions) text += Tuple(p);
    part("p", text);
    text.clear();
    for (const auto& face : mesh.faces) text += Indices(face);
    part("f", text);
    text.clear();
    for (const Vec3& n : mesh.normals) text += Tuple(n);
    part("n", text);
    text.clear();
    for (const auto& face : mesh.faceNormals) text += Indices(face);
    part("fn", text);
    text.clear();
    for (const Vec2& uv : mesh.texcoords) text += Tuple(uv);
    part("uv", text);
    text.clear();
    for (const Color4& c : mesh.vertexColors) text += Tuple(c);
    part("vc", text);
    // Indices gives "[]" for an empty list, which part would print, so the empty case is handled
    // here.
    part("fm", mesh.faceMaterials.empty() ? std::string() : Indices(mesh.faceMaterials));
    text.clear();
    for (const Material& m : mesh.materials) text += DescribeMaterial(m);
    part("mat", text);
    return out;
}

std::string DescribeFrame(const Frame& frame) {
    static const std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string out = "frame" + (frame.name.empty() ? std::string() : " " + frame.name) + ":";
    // The comparison is exact: a transform that is off by the smallest step is printed, even if
    // its rounded digits look like the identity.
    if (frame.transform != kIdentity) out += " t=" + Tuple(frame.transform);
    for (const Mesh& mesh : frame.meshes) out += " {" + DescribeMesh(mesh) + "}";
    for (const Frame& child : frame.children) out += " {" + DescribeFrame(child) + "}";
    return out;
}

}  // namespace

std::string BrokenInvariant(const Document& document) {
    for (const Object& object : document.objects) {
        const std::string broken =
            object.kind == Object::Kind::Mesh ? MeshInvariant(object.mesh) : FrameInvariant(object.frame);
        if (!broken.empty()) return broken;
    }
    return {};
}

// Bounds cover only positions that a face uses. With 4 positions and one triangle, positions is 4
// and corners is 3, and the unused point does not widen the box.
Totals Count(const Document& document) {
    Totals totals;
    bool first = true;
    ForEachMesh(document, [&](const Mesh& mesh) {
        ++totals.meshes;
        totals.positions += mesh.positions.size();
        totals.faces += mesh.faces.size();
        for (const auto& face : mesh.faces) {
            totals.corners += face.size();
            for (std::uint32_t i : face) {
                for (int k = 0; k < 3; ++k) {
                    const float v = mesh.positions[i][k];
                    // The first corner sets both ends. Starting from zero instead would stretch a
                    // mesh lying between 5 and 7 down to 0.
                    totals.min[k] = first ? v : std::min(totals.min[k], v);
                    totals.max[k] = first ? v : std::max(totals.max[k], v);
                }
                // Cleared after the axis loop, so that all three axes take their start from the
                // first corner.
                first = false;
            }
        }
    });
    return totals;
}

// Top-level objects keep their document order and are parted by " | "; a document without objects
// gives an empty string.
std::string Describe(const Document& document) {
    std::string out;
    for (const Object& object : document.objects) {
        if (!out.empty()) out += " | ";
        out += object.kind == Object::Kind::Mesh ? DescribeMesh(object.mesh) : DescribeFrame(object.frame);
    }
    return out;
}

}  // namespace xfile_test
