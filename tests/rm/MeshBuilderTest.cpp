// The building interface the 3-D transforms and the workbench use.
#include "RmTestSupport.h"

#include "platform/rm/MeshBuilder.h"

#include <cmath>

using namespace rmtest;

namespace {

// Mesh builders are filled through their public interface and then read back, partly by its
// getters and partly from the MeshData behind it, which rm::MeshFrom reaches. Vertices come first,
// since faces refer to them, and to normals, by index. AddFace and AddNormal return the new index,
// with -1 for a refused face, while other calls report through result codes.
TEST(MeshBuilder, FacesOfAnySizeAndBadIndicesRefused) {
    CComPtr<IDirect3DRMMeshBuilder3> mb;
    ASSERT_EQ(RetainedMode()->CreateMeshBuilder(&mb), S_OK);
    D3DRMBOX box;
    // A builder without vertices has no extent, so it reports that instead of an empty box.
    EXPECT_EQ(mb->GetBox(&box), D3DRMERR_BOXNOTSET);
    // Seven points on the unit circle, 0.9 radians apart; the last is at 5.4, short of a full
    // turn, so none coincide. Point 0 is (1, 0, 0), which gives the box its max.x of 1.
    for (int i = 0; i < 7; ++i) mb->AddVertex(std::cos(i * 0.9f), std::sin(i * 0.9f), 0);
    const DWORD heptagon[7] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(mb->AddFace(7, heptagon, nullptr), 0);
    // Index 7 is one past the last of the seven vertices.
    const DWORD bad[3] = {0, 1, 7};
    EXPECT_EQ(mb->AddFace(3, bad, nullptr), -1);
    EXPECT_EQ(mb->AddFace(2, heptagon, nullptr), -1);
    const DWORD normals[3] = {0, 0, 0};
    EXPECT_EQ(mb->AddFace(3, heptagon, normals), -1) << "no normal 0 yet";
    EXPECT_EQ(mb->AddNormal(0, 0, 1), 0);
    // The same call succeeds once normal 0 exists. Its index 1 also shows that the refused faces
    // left nothing behind.
    EXPECT_EQ(mb->AddFace(3, heptagon, normals), 1);
    DWORD count = 0, got[8];
    ASSERT_EQ(mb->GetFace(0, &count, got, 8), S_OK);
    EXPECT_EQ(count, 7u);
    // A buffer too small for the seven indices is refused, not filled in part.
    EXPECT_EQ(mb->GetFace(0, &count, got, 3), D3DRMERR_BADVALUE);
    EXPECT_EQ(mb->GetFaceCount(), 2);
    ASSERT_EQ(mb->GetBox(&box), S_OK);
    EXPECT_FLOAT_EQ(box.max.x, 1);
}

TEST(MeshBuilder, AddMeshBuilderRenumbersAndEmptyClears) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMMeshBuilder3> a, b;
    ASSERT_EQ(rm->CreateMeshBuilder(&a), S_OK);
    ASSERT_EQ(rm->CreateMeshBuilder(&b), S_OK);
    AddTriangle(a, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    AddTriangle(b, {5, 0, 0}, {6, 0, 0}, {5, 1, 0});
    ASSERT_EQ(b->SetVertexColor(2, 0xFF00FF00u), S_OK);
    ASSERT_EQ(a->AddMeshBuilder(b, 0), S_OK);
    // Source and target are the same arrays here, so the copy must not chase its own growing end:
    // 3 + 3 vertices become 12.
    ASSERT_EQ(a->AddMeshBuilder(a, 0), S_OK) << "adding itself doubles it";
    EXPECT_EQ(a->GetVertexCount(), 12);
    DWORD count = 0, face[3];
    ASSERT_EQ(a->GetFace(1, &count, face, 3), S_OK);
    // Face 1 came from b, whose vertex 0 now follows a's three vertices.
    EXPECT_EQ(face[0], 3u);
    const rm::MeshData& d = rm::MeshFrom(a)->Data();
    ASSERT_EQ(d.vertexColors.size(), 12u);
    // b's coloured vertex 2 has become 3 + 2 = 5.
    EXPECT_EQ(d.vertexColors[5], 0xFF00FF00u);
    EXPECT_EQ(d.vertexColors[0], 0xFFFFFFFFu) << "vertices without a colour are white";
    EXPECT_EQ(a->AddMeshBuilder(nullptr, 0), E_POINTER);
    ASSERT_EQ(a->Empty(0), S_OK);
    EXPECT_EQ(a->GetVertexCount(), 0);
    EXPECT_EQ(a->GetFaceCount(), 0);
}

TEST(MeshBuilder, GeneratedNormalsShareSmoothCornersAndSplitCreases) {
    CComPtr<IDirect3DRMMeshBuilder3> mb;
    ASSERT_EQ(RetainedMode()->CreateMeshBuilder(&mb), S_OK);
    AddCube(mb, 1);
    // Corners of a cube meet at right angles: a crease below 90 degrees
    // keeps one normal per face; a wider one shares one per corner vertex.
    ASSERT_EQ(mb->GenerateNormals(0.5f, 0), S_OK);
    EXPECT_EQ(mb->GetNormalCount(), 24);
    const rm::MeshData& d = rm::MeshFrom(mb)->Data();
    // Corner 0 belongs to the first face, whose normal points along +z.
    EXPECT_FLOAT_EQ(d.normals[d.corners[0].normal].z, 1);
    ASSERT_EQ(mb->GenerateNormals(3.0f, 0), S_OK);
    // 3.0 radians is wider than the right angle between the sides, yet normals are shared by
    // vertex index and not by position, so the count does not drop to 8.
    EXPECT_EQ(mb->GetNormalCount(), 24) << "the cube's faces have vertices of their own";
    EXPECT_EQ(mb->GenerateNormals(-1, 0), D3DRMERR_BADVALUE);
}

TEST(MeshBuilder, TexturesAreCopiesOfTheSurfaceAtCreation) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDXSurface> picture = Checker(4, 4, 2, 0xFFFF0000u, 0x80000080u);
    CComPtr<IDirect3DRMTexture3> texture;
    ASSERT_EQ(rm->CreateTextureFromSurface(picture, &texture), S_OK);
    DWORD w = 0, h = 0;
    ASSERT_EQ(texture->GetSize(&w, &h), S_OK);
    EXPECT_EQ(w, 4u);
    CComPtr<rm::Texture> t = rm::TextureFrom(texture);
    // The second checker colour has alpha 0x80, which is enough to make the whole texture count as
    // translucent.
    EXPECT_TRUE(t->Translucent());
    EXPECT_EQ(t->Pixels()[0], 0xFFFF0000u);
    CComPtr<IDirect3DRMMeshBuilder3> mb;
    ASSERT_EQ(rm->CreateMeshBuilder(&mb), S_OK);
    AddTriangle(mb, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(mb->SetFaceTexture(0, texture), S_OK);
    // The mesh has only face 0.
    EXPECT_EQ(mb->SetFaceTexture(1, texture), D3DRMERR_BADVALUE);
    // A mesh builder is a valid object but not a picture.
    EXPECT_EQ(rm->CreateTextureFromSurface(mb, &texture), D3DRMERR_BADOBJECT);
}

}  // namespace
