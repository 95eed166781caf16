// The default meshes the build puts beside the program: each file is one
// top-level mesh (a frame would be refused by the workbench), of a few
// hundred faces with normals, texture coordinates and materials, a closed
// surface whose faces are wound so that (v1 - v0) x (v2 - v0) points
// outward and agrees with the normals, small enough for the camera four
// units away.
#include "DocumentChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

using namespace platform::xfile;

namespace {

using Point = std::tuple<long, long, long>;  // a position rounded, so the seams' copies meet

Point Key(const Vec3& p) {
    const auto r = [](float v) { return std::lround(v * 1e4); };
    return {r(p[0]), r(p[1]), r(p[2])};
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class DefaultMesh : public ::testing::TestWithParam<const char*> {};

TEST_P(DefaultMesh, IsAClosedOutwardMeshWithEverythingTheWorkbenchUses) {
    const std::string path = std::string(POMREL_GEOMETRY_DIR) + "/" + GetParam();
    Document document;
    Error error;
    ASSERT_TRUE(ParseFile(path, document, error)) << path << ":" << error.line << ": " << error.message;
    ASSERT_EQ(document.objects.size(), 1u);
    ASSERT_EQ(document.objects[0].kind, Object::Kind::Mesh);
    EXPECT_EQ(xfile_test::BrokenInvariant(document), "");
    const Mesh& mesh = document.objects[0].mesh;

    EXPECT_GE(mesh.faces.size(), 200u);
    EXPECT_LE(mesh.faces.size(), 5000u);
    EXPECT_EQ(mesh.faceNormals.size(), mesh.faces.size());
    EXPECT_EQ(mesh.texcoords.size(), mesh.positions.size());
    EXPECT_FALSE(mesh.materials.empty());
    EXPECT_EQ(mesh.faceMaterials.size(), mesh.faces.size());
    for (const Vec3& p : mesh.positions) EXPECT_LT(std::sqrt(Dot(p, p)), 1.5f) << "outside the camera's view";

    // Closed and consistently wound: every edge, taken between welded
    // positions, is walked once in each direction.
    std::map<std::pair<Point, Point>, int> edges;
    double volume = 0;  // positive when the cross products point outward
    std::size_t againstNormals = 0;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& face = mesh.faces[f];
        const Vec3& p0 = mesh.positions[face[0]];
        const Vec3 winding = Cross(Minus(mesh.positions[face[1]], p0), Minus(mesh.positions[face[2]], p0));
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            volume += Dot(p0, Cross(mesh.positions[face[k]], mesh.positions[face[k + 1]])) / 6.0;
        }
        for (std::size_t k = 0; k < face.size(); ++k) {
            const Vec3& a = mesh.positions[face[k]];
            const Vec3& b = mesh.positions[face[(k + 1) % face.size()]];
            ++edges[{Key(a), Key(b)}];
            if (Dot(winding, mesh.normals[mesh.faceNormals[f][k]]) <= 0) ++againstNormals;
        }
    }
    EXPECT_EQ(againstNormals, 0u) << "face corners whose normal disagrees with the winding";
    std::size_t doubled = 0, open = 0;
    for (const auto& [edge, uses] : edges) {
        doubled += uses != 1;
        open += edges.count({edge.second, edge.first}) == 0;
    }
    EXPECT_EQ(doubled, 0u) << "edges walked twice the same way";
    EXPECT_EQ(open, 0u) << "edges with no face on their other side";
    EXPECT_GT(volume, 0.5);
}

INSTANTIATE_TEST_SUITE_P(BesideTheProgram, DefaultMesh, ::testing::Values("defaulta.x", "defaultb.x"),
                         [](const auto& test) { return std::string(test.param).substr(0, 8); });

}  // namespace
