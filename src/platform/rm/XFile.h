// The text form of `.x` geometry files, read into plain records. The
// retained-mode mesh builder turns these records into meshes; nothing here
// knows about rendering.
//
// Invariants of a parsed document: every index (face vertex, face normal,
// face material) is within the array it refers to; per-vertex arrays
// (texture coordinates, vertex colours) are either empty or as long as
// positions; faceNormals is empty or has one entry per face with the same
// vertex count as that face; faceMaterials is empty or has one entry per face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xfile {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Color4 = std::array<float, 4>;  // red, green, blue, alpha in 0..1

struct Material {
    std::string name;      // empty for an inline, unnamed material
    Color4 faceColor{1, 1, 1, 1};
    float power = 0;
    Vec3 specular{0, 0, 0};
    Vec3 emissive{0, 0, 0};
    std::string texture;   // as written in the file; empty when none
    std::string texturePath;  // texture resolved against the file's folder
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<std::vector<std::uint32_t>> faces;  // vertex indices, three or more per face
    std::vector<Vec3> normals;
    std::vector<std::vector<std::uint32_t>> faceNormals;
    std::vector<Vec2> texcoords;
    std::vector<Color4> vertexColors;
    std::vector<std::uint32_t> faceMaterials;
    std::vector<Material> materials;
};

struct Frame {
    std::string name;
    // FrameTransformMatrix as written: 16 values, row vectors (a point p is
    // transformed as p * M, translation in elements 12..14). Identity when
    // the frame has none.
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Mesh> meshes;
    std::vector<Frame> children;
};

// One top-level object of the file, in file order. Top-level materials and
// templates are not objects; they only serve references.
struct Object {
    enum class Kind { Mesh, Frame };
    Kind kind = Kind::Mesh;
    Mesh mesh;    // when kind is Mesh
    Frame frame;  // when kind is Frame
};

struct Document {
    std::vector<Object> objects;
};

struct Error {
    std::string message;  // says what was wrong, for the log and the user
    std::size_t line = 0;  // 1-based line of the input where it was found; 0 if none
};

// Reads a whole `.x` file given as bytes. baseFolder resolves texture names.
// Binary and compressed files, damaged text and counts the input cannot hold
// fail with an error; nothing is allocated for a count before the input is
// known to be long enough to hold it.
bool Parse(std::string_view bytes, const std::string& baseFolder, Document& out, Error& error);
// Reads the file at path (at most a sensible size for a geometry file).
bool ParseFile(const std::string& path, Document& out, Error& error);

}  // namespace platform::xfile
