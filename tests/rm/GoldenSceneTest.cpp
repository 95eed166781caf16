// Reference pictures of a few scenes drawn through the whole engine: a lit
// torus, a textured cube, translucent faces over opaque ones, a triangle
// crossing the near plane. The references were made once with
// POMREL_REGENERATE_GOLDEN=1 and checked by eye; a change that moves any
// channel by more than one step fails here.
#include "RmTestSupport.h"
#include "support/TransformCatalog.h"

using namespace rmtest;

namespace {

constexpr int kW = 96;
constexpr int kH = 72;

TEST(GoldenScene, LitTorusGouraud) {
    Scene s(kW, kH);
    AddTorus(s.mesh, 1.0f, 0.4f, 24, 12);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, -0.7f, 0.7f, 0, 0.7f, 0.7f), S_OK);
    ExpectGolden("torus-gouraud", s.Render(), kW, kH);
}

TEST(GoldenScene, LitTorusFlat) {
    Scene s(kW, kH);
    AddTorus(s.mesh, 1.0f, 0.4f, 24, 12);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, -0.7f, 0.7f, 0, 0.7f, 0.7f), S_OK);
    const DWORD q = s.device->GetQuality();
    ASSERT_EQ(s.device->SetQuality((q & ~D3DRMSHADE_MASK) | D3DRMSHADE_FLAT), S_OK);
    ExpectGolden("torus-flat", s.Render(), kW, kH);
}

TEST(GoldenScene, TexturedCubeInPerspective) {
    Scene s(kW, kH);
    AddCube(s.mesh, 0.9f);
    CComPtr<IDirect3DRMTexture3> texture;
    ASSERT_EQ(s.rm->CreateTextureFromSurface(Checker(32, 32, 8, 0xFFE0E0E0u, 0xFF2040C0u), &texture), S_OK);
    ASSERT_EQ(s.mesh->SetTexture(texture), S_OK);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0.5f, -0.5f, 0.7f, 0, 1, 0), S_OK);
    // The pivot turns the light to the upper right, so that the three sides differ.
    ASSERT_EQ(s.lightPivot->SetOrientation(s.scene, -0.4f, -0.6f, -1, 0, 1, 0), S_OK);
    ExpectGolden("cube-textured", s.Render(), kW, kH);
}

TEST(GoldenScene, TranslucentFacesOverOpaque) {
    Scene s(kW, kH);
    ASSERT_EQ(s.device->SetQuality(D3DRMRENDER_UNLITFLAT), S_OK);
    // Given front to back, so only sorting draws them right.
    AddTriangle(s.mesh, {-0.3f, -1, 0.6f}, {1.3f, -0.6f, 0.6f}, {0.4f, 1, 0.6f});   // green, translucent, front
    AddTriangle(s.mesh, {-1, -0.8f, 0.2f}, {0.8f, -0.2f, 0.2f}, {-0.4f, 0.9f, 0.2f});  // blue, translucent, middle
    AddTriangle(s.mesh, {-1.2f, -1, -0.5f}, {1, -1, -0.5f}, {0, 0.5f, -0.5f});       // red, opaque, back
    AddTriangle(s.mesh, {-1.5f, 0.2f, -1}, {-0.2f, 0.2f, -1}, {-0.9f, 1.2f, -1});    // white, translucent, hidden in part
    ASSERT_EQ(s.mesh->SetFaceColor(0, 0x8000FF00u), S_OK);
    ASSERT_EQ(s.mesh->SetFaceColor(1, 0x800000FFu), S_OK);
    ASSERT_EQ(s.mesh->SetFaceColor(2, 0xFFFF0000u), S_OK);
    ASSERT_EQ(s.mesh->SetFaceColor(3, 0x80FFFFFFu), S_OK);
    ExpectGolden("translucent-over-opaque", s.Render(), kW, kH);
}

TEST(GoldenScene, TriangleCrossingTheNearPlane) {
    Scene s(kW, kH);
    ASSERT_EQ(s.device->SetQuality(D3DRMRENDER_GOURAUD & ~D3DRMLIGHT_MASK), S_OK);
    // The camera is at z 4 with the near plane 1 in front of it: the third
    // corner lies behind the camera.
    AddTriangle(s.mesh, {-1, -1, 0}, {1, -1, 0}, {0, 1.5f, 5});
    ASSERT_EQ(s.mesh->SetVertexColor(0, 0xFFFF0000u), S_OK);
    ASSERT_EQ(s.mesh->SetVertexColor(1, 0xFF00FF00u), S_OK);
    ASSERT_EQ(s.mesh->SetVertexColor(2, 0xFF0000FFu), S_OK);
    ExpectGolden("near-plane-clip", s.Render(), kW, kH);
}

}  // namespace

namespace {

// A 3-D transform's output in the scene, as the workbench shows it.
std::vector<std::uint32_t> RenderTransform(Scene& s, const char* name, std::vector<IUnknown*> inputs, float progress) {
    RMRegisterTransforms();
    const CLSID id = TransformNamed(CATID_DX3DTransform, name);
    CComPtr<IDXTransform> t;
    EXPECT_EQ(DXCreateInstance(id, nullptr, CLSCTX_INPROC, IID_IDXTransform, reinterpret_cast<void**>(&t)), S_OK);
    IUnknown* outs[1] = {s.mesh.p()};
    EXPECT_EQ(t->Setup(inputs.data(), static_cast<ULONG>(inputs.size()), outs, 1, 0), S_OK);
    CComPtr<IDXEffect> effect;
    t.QueryInterface(IID_IDXEffect, &effect);
    EXPECT_EQ(effect->put_Progress(progress), S_OK);
    EXPECT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    return s.Render();
}

TEST(GoldenScene, ImageCubeHalfTurned) {
    Scene s(kW, kH);
    CComPtr<IDXSurface> a = Checker(32, 32, 8, 0xFFF0C040u, 0xFF803000u);
    CComPtr<IDXSurface> b = Checker(32, 32, 4, 0xFF40C0F0u, 0xFF003080u);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, 0.3f, -1, 0, 1, 0.3f), S_OK);
    ExpectGolden("image-cube", RenderTransform(s, "Image Cube", {a.p(), b.p()}, 0.5f), kW, kH);
}

TEST(GoldenScene, HeightFieldRelief) {
    Scene s(kW, kH);
    CComPtr<IDXSurface> a = Checker(16, 16, 4, 0xFFFFFFFFu, 0xFF202020u);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, 0.6f, -0.8f, 0, 0.8f, 0.6f), S_OK);
    ExpectGolden("height-field", RenderTransform(s, "Height Field", {a.p()}, 1.0f), kW, kH);
}

TEST(GoldenScene, ExplodedTorusHalfWay) {
    Scene s(kW, kH);
    CComPtr<IDirect3DRMMeshBuilder3> torus;
    ASSERT_EQ(s.rm->CreateMeshBuilder(&torus), S_OK);
    AddTorus(torus, 0.8f, 0.3f, 16, 8);
    ASSERT_EQ(s.meshFrame->SetOrientation(s.scene, 0, -0.7f, 0.7f, 0, 0.7f, 0.7f), S_OK);
    ExpectGolden("explode", RenderTransform(s, "Explode", {torus.p()}, 0.3f), kW, kH);
}

}  // namespace
