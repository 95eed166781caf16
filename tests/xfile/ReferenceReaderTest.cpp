// Files written by another tool: small OBJ and PLY models made here are
// exported to `.x` by Debian's assimp, and every file is read both by our
// reader and by assimp's. Both must see the same faces, the same vertices
// and the same bounds. assimp counts a vertex per face corner (it unshares
// them), so its vertex count is compared with our corners; it turns the
// left-handed files right-handed, so its z is ours negated.
#include "DocumentChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>
#include <string>

using namespace platform::xfile;
namespace fs = std::filesystem;

namespace {

// Looks through the folders of PATH in order and returns the first executable file of that name,
// or an empty string if there is none. The fixture below uses it to decide whether the tests can
// run.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, and a std::string must not be built from null.
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        // The last entry has no colon behind it, so npos is cut down to the length. For "/a:/bin"
        // the entries are 0 to 2 and 3 to 7, then start becomes 8 and the loop ends.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        // Empty entries are passed over, as they would otherwise give a path relative to the
        // current folder.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Runs a command line made of our own paths; returns its standard output.
bool RunCommand(const std::string& command, std::string& output) {
    output.clear();
    // The error stream goes into the same pipe, so a failing command's messages end up in the
    // output that the tests print.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return false;
    char buffer[4096];
    // Reads until the pipe is closed before waiting for the command, which could otherwise block
    // on a full pipe.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // Zero means that the command ended normally with exit status 0.
    return pclose(pipe) == 0;
}

// What assimp reports about a file, in its own right-handed coordinates.
struct ReferenceReading {
    std::size_t vertices = 0;
    std::size_t faces = 0;
    Vec3 min{}, max{};
};

// Runs "assimp info" and picks four values out of its printed text. If the command fails or a
// label is not found, the result is false and out may be partly filled; log then holds the text
// for the failure message.
bool ReadWithReference(const std::string& assimp, const std::string& file, ReferenceReading& out, std::string& log) {
    // With -r assimp reports the plain import, without post-processing steps that could change the
    // counts.
    if (!RunCommand(assimp + " info '" + file + "' -r", log)) return false;
    std::smatch m;
    const auto number = [&](const char* label, std::size_t& value) {
        // The line break in front ties the label to the start of a line, so a longer label ending
        // in the same word does not match.
        if (!std::regex_search(log, m, std::regex(std::string("\n") + label + ":\\s+(\\d+)"))) return false;
        value = std::stoul(m[1]);
        return true;
    };
    const auto point = [&](const char* label, Vec3& value) {
        const std::string real = "(-?[0-9.e+-]+)";
        if (!std::regex_search(log, m, std::regex(std::string(label) + "\\s+\\(" + real + " " + real + " " + real + "\\)")))
            return false;
        // m[0] is the whole match, so the three coordinates are m[1] to m[3].
        for (int k = 0; k < 3; ++k) value[k] = std::stof(m[k + 1]);
        return true;
    };
    return number("Vertices", out.vertices) && number("Faces", out.faces) && point("Minimum point", out.min) &&
           point("Maximum point", out.max);
}

// Writes a model, lets assimp export it to `.x`, and compares what both readers make of the
// result. Without assimp the tests are skipped, not failed.
class OtherToolsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        assimp = FindOnPath("assimp");
        // The skip leaves SetUp before dir is set, but TearDown still runs, hence its check for an
        // empty path.
        if (assimp.empty()) GTEST_SKIP() << "no reference reader: assimp (Debian package assimp-utils) is not installed";
        std::string pattern = (fs::temp_directory_path() / "pomrel-xref-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    // Exports the model to `.x` with assimp and returns the new file.
    std::string Export(const std::string& model) {
        // The new file lands beside the model: cube.obj becomes cube.x in the same folder.
        const std::string x = fs::path(model).replace_extension(".x").string();
        std::string log;
        // EXPECT because the function returns a value; after a failed export the caller's
        // ParseFile reports the missing file as well.
        EXPECT_TRUE(RunCommand(assimp + " export '" + model + "' '" + x + "'", log)) << log;
        return x;
    }

    // Both readers on one file: the same faces, corners and bounds.
    void ExpectSameReading(const std::string& file, std::size_t expectedFaces) {
        SCOPED_TRACE(file);
        Document document;
        Error error;
        ASSERT_TRUE(ParseFile(file, document, error)) << error.line << ": " << error.message;
        EXPECT_EQ(xfile_test::BrokenInvariant(document), "");
        const xfile_test::Totals ours = xfile_test::Count(document);

        ReferenceReading reference;
        std::string log;
        ASSERT_TRUE(ReadWithReference(assimp, file, reference, log)) << log;
        // The number known from the model is checked too, as both readers could agree on a wrong
        // one.
        EXPECT_EQ(ours.faces, expectedFaces);
        EXPECT_EQ(ours.faces, reference.faces);
        EXPECT_EQ(ours.corners, reference.vertices);
        for (int k = 0; k < 3; ++k) {
            // Negating z also swaps its ends: if assimp reports z from -1 to 1.5, ours must run
            // from -1.5 to 1. So our minimum is compared with its negated maximum, and the other
            // way round.
            const float sign = k == 2 ? -1.0f : 1.0f;
            const float refMin = k == 2 ? sign * reference.max[k] : reference.min[k];
            const float refMax = k == 2 ? sign * reference.min[k] : reference.max[k];
            EXPECT_NEAR(ours.min[k], refMin, 1e-4) << "axis " << k;
            EXPECT_NEAR(ours.max[k], refMax, 1e-4) << "axis " << k;
        }
    }

    std::string assimp;
    fs::path dir;
};

TEST_F(OtherToolsFiles, CubeOfQuadsWithNormalsTextureAndMaterial) {
    Write("cube.mtl", "newmtl painted\nKd 0.8 0.2 0.1\nKs 0.5 0.5 0.5\nNs 30\nmap_Kd paint.png\n");
    const std::string obj = Write("cube.obj",
                                  "mtllib cube.mtl\n"
                                  "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1.5\nv 1 -1 1.5\nv 1 1 1.5\nv -1 1 1.5\n"
                                  "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                  "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n"
                                  "usemtl painted\n"
                                  "f 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
                                  "f 4/1/4 8/2/4 7/3/4 3/4/4\nf 1/1/5 5/2/5 8/3/5 4/4/5\nf 2/1/6 3/2/6 7/3/6 6/4/6\n");
    const std::string x = Export(obj);
    // Six quads must remain six faces; split into triangles they would be twelve.
    ExpectSameReading(x, 6);

    Document document;
    Error error;
    ASSERT_TRUE(ParseFile(x, document, error));
    ASSERT_EQ(document.objects.size(), 1u);
    ASSERT_EQ(document.objects[0].kind, Object::Kind::Frame) << "assimp writes its scene under a root frame";
    // Goes down through frames that hold no mesh and have a single child, as the depth at which
    // assimp puts the mesh is not fixed here. The pointer refers into document, which must stay
    // unchanged meanwhile.
    const Frame* frame = &document.objects[0].frame;
    while (frame->meshes.empty() && frame->children.size() == 1) frame = &frame->children[0];
    ASSERT_EQ(frame->meshes.size(), 1u);
    const Mesh& mesh = frame->meshes[0];
    for (const auto& face : mesh.faces) EXPECT_EQ(face.size(), 4u);
    EXPECT_EQ(mesh.faceNormals.size(), 6u);
    EXPECT_EQ(mesh.texcoords.size(), mesh.positions.size());
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].texture, "paint.png");
    // The name resolves against the folder of the `.x` file; the image itself is never written.
    EXPECT_EQ(mesh.materials[0].texturePath, (dir / "paint.png").string());
}

TEST_F(OtherToolsFiles, TwoObjectsWithPolygonsAndTwoMaterials) {
    Write("two.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    // OBJ numbers vertices across objects, so the second object starts at 6. Its hexagon and
    // triangle, with the first object's two triangles and pentagon, make 5 faces.
    const std::string obj = Write("two.obj",
                                  "mtllib two.mtl\n"
                                  "o first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 1.5 0\n"
                                  "usemtl red\nf 1 2 3\nf 1 3 4\nusemtl blue\nf 1 2 3 5 4\n"
                                  "o second\nv 3 0 -2\nv 4 0 -2\nv 4 2 -2\nv 3.5 3 -2\nv 3 2 -2\nv 2.5 1 -2\n"
                                  "usemtl blue\nf 6 7 8 9 10 11\nf 6 7 8\n");
    ExpectSameReading(Export(obj), 5);
}

TEST_F(OtherToolsFiles, PlyWithVertexColoursAndSharedVertices) {
    // Four triangles meet at the last vertex, so 5 vertices serve 12 corners.
    const std::string ply = Write("colours.ply",
                                  "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
                                  "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
                                  "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
                                  "0 0 0 255 0 0\n2 0 0 0 255 0\n2 2 0 0 0 255\n0 2 0 255 255 0\n1 1 3 255 255 255\n"
                                  "3 0 1 4\n3 1 2 4\n3 2 3 4\n3 3 0 4\n");
    const std::string x = Export(ply);
    ExpectSameReading(x, 4);

    Document document;
    Error error;
    ASSERT_TRUE(ParseFile(x, document, error));
    const Frame* frame = &document.objects.at(0).frame;
    while (frame->meshes.empty() && frame->children.size() == 1) frame = &frame->children[0];
    ASSERT_EQ(frame->meshes.size(), 1u);
    const Mesh& mesh = frame->meshes[0];
    EXPECT_EQ(mesh.positions.size(), 5u) << "the shared vertices stay shared";
    ASSERT_EQ(mesh.vertexColors.size(), 5u);
    // The file gives this vertex 0 255 0, which becomes 0, 1, 0; it has no alpha, and 1 is
    // expected.
    EXPECT_EQ(mesh.vertexColors[1], (Color4{0, 1, 0, 1}));
}

TEST_F(OtherToolsFiles, GridOfManyFaces) {
    std::string obj;
    constexpr int kCols = 60, kRows = 40;
    // Both loops include their upper end: 61 by 41 points bound the 60 by 40 quads.
    for (int y = 0; y <= kRows; ++y) {
        for (int x = 0; x <= kCols; ++x) {
            obj += "v " + std::to_string(x * 0.25) + " " + std::to_string(y * 0.125) + " " + std::to_string((x * y) % 7 * 0.1) +
                   "\nvt " + std::to_string(double(x) / kCols) + " " + std::to_string(double(y) / kRows) + "\n";
        }
    }
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kCols; ++x) {
            // OBJ indices start at 1 and a row has 61 points. The first quad is 1, 2, 63, 62, in
            // order around its edge.
            const int a = y * (kCols + 1) + x + 1, b = a + 1, c = a + kCols + 2, d = a + kCols + 1;
            // Position and texture coordinate were written in pairs, so one index serves for both.
            obj += "f " + std::to_string(a) + "/" + std::to_string(a) + " " + std::to_string(b) + "/" + std::to_string(b) + " " +
                   std::to_string(c) + "/" + std::to_string(c) + " " + std::to_string(d) + "/" + std::to_string(d) + "\n";
        }
    }
    ExpectSameReading(Export(Write("grid.obj", obj)), kCols * kRows);
}

TEST_F(OtherToolsFiles, TheDefaultMeshesReadAlike) {
    // Read in place, with no export; the face counts are fixed here, so replacing one of these
    // meshes means updating its number.
    ExpectSameReading(std::string(POMREL_GEOMETRY_DIR) + "/defaulta.x", 512);
    ExpectSameReading(std::string(POMREL_GEOMETRY_DIR) + "/defaultb.x", 320);
}

}  // namespace
