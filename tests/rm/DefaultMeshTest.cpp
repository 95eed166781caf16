// The default meshes the workbench loads, read from the files the build
// writes: the Retained Mode load hands each file over as one mesh builder
// (the workbench refuses anything else), the builder's own load agrees with
// it, and the mesh shows lit, whole, inside the view of the workbench's scene.
#include "RmTestSupport.h"

#include "platform/rm/XFile.h"

using namespace rmtest;

namespace {

class DefaultMesh : public ::testing::TestWithParam<const char*> {
protected:
    std::string Path() const { return std::string(POMREL_GEOMETRY_DIR) + "/" + GetParam(); }
};

void Keep(IDirect3DRMObject* object, REFIID kind, void* arg) {
    auto* list = static_cast<std::vector<CComPtr<IDirect3DRMMeshBuilder3>>*>(arg);
    CComPtr<IDirect3DRMMeshBuilder3> mesh;
    object->QueryInterface(IID_IDirect3DRMMeshBuilder3, reinterpret_cast<void**>(&mesh));
    list->push_back(mesh);
    object->Release();
}

TEST_P(DefaultMesh, LoadsAsOneMeshBuilderWithTheFilesCounts) {
    platform::xfile::Document doc;
    platform::xfile::Error error;
    ASSERT_TRUE(platform::xfile::ParseFile(Path(), doc, error)) << error.message;
    ASSERT_EQ(doc.objects.size(), 1u);
    const auto& record = doc.objects[0].mesh;

    CComPtr<IDirect3DRM3> rm = RetainedMode();
    std::vector<CComPtr<IDirect3DRMMeshBuilder3>> delivered;
    ASSERT_EQ(rm->Load(Path().c_str(), nullptr, nullptr, 0, D3DRMLOAD_FROMFILE, Keep, &delivered, nullptr, nullptr,
                       nullptr),
              S_OK);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(delivered[0]) << "handed over as a mesh builder";
    EXPECT_EQ(delivered[0]->GetVertexCount(), static_cast<int>(record.positions.size()));
    EXPECT_EQ(delivered[0]->GetFaceCount(), static_cast<int>(record.faces.size()));

    CComPtr<IDirect3DRMMeshBuilder3> direct;
    ASSERT_EQ(rm->CreateMeshBuilder(&direct), S_OK);
    ASSERT_EQ(direct->Load(Path().c_str(), nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(direct->GetFaceCount(), delivered[0]->GetFaceCount());
    D3DRMBOX a, b;
    ASSERT_EQ(direct->GetBox(&a), S_OK);
    ASSERT_EQ(delivered[0]->GetBox(&b), S_OK);
    EXPECT_EQ(a.min.x, b.min.x);
    EXPECT_EQ(a.max.z, b.max.z);
}

TEST_P(DefaultMesh, ShowsLitAndWholeInTheWorkbenchScene) {
    Scene s(80, 60);
    ASSERT_EQ(s.mesh->Load(Path().c_str(), nullptr, 0, nullptr, nullptr), S_OK);
    const auto px = s.Render();
    const std::uint32_t background = 0xFF000026u;
    int covered = 0, bright = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const std::uint32_t p = px[y * 80 + x];
            if (p == background) continue;
            ++covered;
            // Lit from the camera: the middle of the mesh faces the light.
            bright += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 300;
            const bool edge = x == 0 || y == 0 || x == 79 || y == 59;
            EXPECT_FALSE(edge) << "the mesh reaches the edge of the view at " << x << "," << y;
        }
    EXPECT_GT(covered, 80 * 60 / 10);
    EXPECT_GT(bright, covered / 4);
}

INSTANTIATE_TEST_SUITE_P(Files, DefaultMesh, ::testing::Values("defaulta.x", "defaultb.x"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param).substr(0, 8);
                         });

}  // namespace
