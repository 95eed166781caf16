// The path the effects view takes to a device: a video-memory surface is
// refused, a system-memory 3-D surface is made, a hardware device's
// description lacks clockwise culling so the software device is taken, and
// both draw the same picture. Quality bits, clearing and viewport limits.
#include "RmTestSupport.h"

using namespace rmtest;

namespace {

// The flags name the three members filled in here: caps, height and width. A further member set by
// a caller would need its flag as well.
DDSURFACEDESC Desc(DWORD caps, int w, int h) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.ddsCaps.dwCaps = caps;
    return d;
}

// The two descriptions ask for the same surface and differ only in the memory flag, so that flag
// alone decides between refusal and success.
TEST(Device, VideoMemoryIsRefusedAndSystemMemoryServesA3DDevice) {
    CComPtr<IDirectDraw> dd = DirectDraw();
    CComPtr<IDirectDrawSurface> s;
    const DDSURFACEDESC video = Desc(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY, 100, 100);
    EXPECT_EQ(dd->CreateSurface(&video, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
    // The refused call must leave the pointer null; the same variable then receives the
    // system-memory surface.
    EXPECT_EQ(s.p(), nullptr);
    const DDSURFACEDESC system = Desc(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE, 100, 100);
    ASSERT_EQ(dd->CreateSurface(&system, &s, nullptr), S_OK);
    CComPtr<IDirect3DRMDevice3> device;
    // No size is passed: the device takes its 100 by 100 from the surface.
    ASSERT_EQ(RetainedMode()->CreateDeviceFromSurface(&IID_IDirect3DRGBDevice, dd, s, 0, &device), S_OK);
    EXPECT_EQ(device->GetWidth(), 100u);
    EXPECT_EQ(device->GetHeight(), 100u);
}

TEST(Device, DescriptionsAre252BytesAndOnlyTheSoftwareOneCullsClockwise) {
    CComPtr<IDirectDraw> dd = DirectDraw();
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    // Both kinds of device must report the same pair of descriptions. Asking the software device
    // still gives a hardware description without clockwise culling.
    for (const IID* kind : {&IID_IDirect3DHALDevice, &IID_IDirect3DRGBDevice}) {
        CComPtr<IDirect3DRMDevice3> device;
        ASSERT_EQ(rm->CreateDeviceFromSurface(kind, dd, RenderSurface(dd, 8, 8), 0, &device), S_OK);
        CComPtr<IDirect3DDevice2> d3d;
        ASSERT_EQ(device->GetDirect3DDevice2(&d3d), S_OK);
        D3DDEVICEDESC hw, sw;
        // A new description already carries its own size, which GetCaps checks on the way in. The
        // size is compared again after the call because filling the structure must not disturb it.
        ASSERT_EQ(hw.dwSize, 252u);
        ASSERT_EQ(d3d->GetCaps(&hw, &sw), S_OK);
        EXPECT_EQ(hw.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCW, 0u) << "no hardware to cull with";
        EXPECT_NE(sw.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCW, 0u);
        EXPECT_EQ(hw.dwSize, 252u);
        EXPECT_EQ(sw.dwSize, 252u);
        // A description of another size is a caller's mistake, not a device to trust.
        D3DDEVICEDESC small;
        // Just the first description is wrong here; the second still has its valid 252, so the
        // refusal comes from the 204.
        small.dwSize = 204;
        EXPECT_EQ(d3d->GetCaps(&small, &sw), E_INVALIDARG);
    }
}

// The second scene is built like the first and then has its device and viewport exchanged, so
// mesh, camera and lights match and the device kind is the one intended difference. The pictures
// are compared pixel for pixel, with no tolerance.
TEST(Device, HardwareStandInDrawsTheSamePictureAsSoftware) {
    Scene soft(40, 30);
    AddTorus(soft.mesh, 1, 0.4f, 16, 8);
    Scene hard(40, 30);
    AddTorus(hard.mesh, 1, 0.4f, 16, 8);
    CComPtr<IDirectDrawSurface> surface = RenderSurface(hard.dd, 40, 30);
    // Both go, because a viewport belongs to the device it was created on. Releasing them first
    // frees the two pointers to receive the new objects.
    hard.device.Release();
    hard.viewport.Release();
    ASSERT_EQ(hard.rm->CreateDeviceFromSurface(&IID_IDirect3DHALDevice, hard.dd, surface, 0, &hard.device), S_OK);
    // Quality, render mode and scaling are held by the device and viewport, so the replacements
    // start without the settings of the old ones and need them set before rendering.
    ASSERT_EQ(hard.device->SetQuality(D3DRMRENDER_GOURAUD), S_OK);
    ASSERT_EQ(hard.device->SetRenderMode(D3DRMRENDERMODE_SORTEDTRANSPARENCY), S_OK);
    ASSERT_EQ(hard.rm->CreateViewport(hard.device, hard.camera, 0, 0, 40, 30, &hard.viewport), S_OK);
    ASSERT_EQ(hard.viewport->SetUniformScaling(FALSE), S_OK);
    // Keeps the scene's surface the one its new device draws on; the old surface would not receive
    // the picture.
    hard.surface = surface;
    EXPECT_EQ(soft.Render(), hard.Render());
}

TEST(Device, BadArgumentsAreRefused) {
    CComPtr<IDirectDraw> dd = DirectDraw();
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMDevice3> device;
    // A well-formed id that names a frame interface, not a device, so the refusal is about its
    // meaning.
    const GUID other = IID_IDirect3DRMFrame3;
    EXPECT_EQ(rm->CreateDeviceFromSurface(&other, dd, RenderSurface(dd, 8, 8), 0, &device), D3DRMERR_BADDEVICE);
    // The null surface is what earns E_POINTER here. The next call passes a null device kind too
    // and succeeds, so a null kind is allowed.
    EXPECT_EQ(rm->CreateDeviceFromSurface(nullptr, dd, nullptr, 0, &device), E_POINTER);
    ASSERT_EQ(rm->CreateDeviceFromSurface(nullptr, dd, RenderSurface(dd, 8, 8), 0, &device), S_OK);
    CComPtr<IDirect3DRMFrame3> camera;
    ASSERT_EQ(rm->CreateFrame(nullptr, &camera), S_OK);
    CComPtr<IDirect3DRMViewport2> vp;
    // The device is 8 by 8, and a viewport must lie fully inside it and have some area. Width 9 is
    // too wide, 4 + 5 = 9 runs over the right edge, and width 0 is empty. The accepted one ends at
    // 4 + 4 = 8, exactly on the edge.
    EXPECT_EQ(rm->CreateViewport(device, camera, 0, 0, 9, 8, &vp), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm->CreateViewport(device, camera, 4, 4, 5, 4, &vp), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm->CreateViewport(device, camera, 0, 0, 0, 8, &vp), D3DRMERR_BADVALUE);
    ASSERT_EQ(rm->CreateViewport(device, camera, 4, 4, 4, 4, &vp), S_OK);
    EXPECT_EQ(vp->SetProjection(static_cast<D3DRMPROJECTIONTYPE>(7)), D3DRMERR_BADVALUE);
    // The front distance must be above zero. The back distance is refused at 0.5 although that is
    // positive, so its lower bound is stricter.
    EXPECT_EQ(vp->SetFront(0), D3DRMERR_BADVALUE);
    EXPECT_EQ(vp->SetBack(0.5f), D3DRMERR_BADVALUE);
    // The clear flags occupy the bits below 8, which makes this the first value outside them.
    EXPECT_EQ(vp->Clear(8), D3DRMERR_BADVALUE);
    EXPECT_EQ(vp->Render(nullptr), E_POINTER);
    // Shade, light and fill take the low nine bits of the quality, up to 0x1FF, so 0x200 is the
    // first bit with no meaning.
    EXPECT_EQ(device->SetQuality(0x200), D3DRMERR_BADVALUE);
    EXPECT_EQ(device->SetRenderMode(4), D3DRMERR_BADVALUE);
}

// The workbench switches shading by replacing the shade bits of the quality.
TEST(Device, ShadeBitsSwitchBetweenGouraudAndFlat) {
    Scene s(8, 8);
    // 137 is Gouraud shading 1, light on 8 and solid fill 128. Clearing the shade bits and adding
    // flat, which is 0, gives 136, the value of D3DRMRENDER_FLAT, with light and fill untouched.
    EXPECT_EQ(s.device->GetQuality(), 137u);
    const DWORD q = s.device->GetQuality();
    ASSERT_EQ(s.device->SetQuality((q & ~D3DRMSHADE_MASK) | D3DRMSHADE_FLAT), S_OK);
    EXPECT_EQ(s.device->GetQuality(), D3DRMRENDER_FLAT);
    EXPECT_EQ(s.device->GetQuality() & D3DRMLIGHT_MASK, D3DRMLIGHT_ON);
}

TEST(Device, ClearFillsOnlyTheViewportWithTheSceneBackground) {
    Scene s(10, 10);
    CComPtr<IDirect3DRMViewport2> corner;
    ASSERT_EQ(s.rm->CreateViewport(s.device, s.camera, 2, 3, 4, 5, &corner), S_OK);
    // The colour is set after the viewport was made, so Clear has to look up the scene's
    // background when it runs.
    ASSERT_EQ(s.scene->SetSceneBackgroundRGB(1, 0, 0), S_OK);
    ASSERT_EQ(corner->Clear(D3DRMCLEAR_ALL), S_OK);
    const auto px = Pixels(s.surface);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Origin 2,3 and size 4 by 5 cover x from 2 to 5 and y from 3 to 7, 20 pixels in all.
            // Outside them the surface keeps its initial 0, not the background, as nothing has
            // been drawn there.
            const bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(px[y * 10 + x], in ? 0xFFFF0000u : 0u) << x << "," << y;
        }
}

TEST(Device, RenderingIsDeterministicAndFollowsTheMeshFrame) {
    Scene s(48, 36);
    AddTorus(s.mesh, 1, 0.4f, 20, 10);
    const auto first = s.Render();
    // Rendering twice with no change in between must leave nothing behind that alters the second
    // picture.
    EXPECT_EQ(s.Render(), first);
    // A quarter turn about the view axis and back gives the first picture again.
    ASSERT_EQ(s.meshFrame->SetRotation(s.scene, 0, 0, 1, 1.5707964f), S_OK);
    ASSERT_EQ(s.meshFrame->Move(1), S_OK);
    EXPECT_NE(s.Render(), first);
    ASSERT_EQ(s.meshFrame->Move(-1), S_OK);
    const auto back = s.Render();
    // Counts unequal pixels rather than comparing the pictures whole, since two turns in floating
    // point need not cancel exactly. Two of the 48 * 36 = 1728 pixels may differ.
    int differing = 0;
    for (std::size_t i = 0; i < back.size(); ++i) differing += back[i] != first[i];
    EXPECT_LE(differing, 2) << "rounding of the turn may move an edge pixel, no more";
}

}  // namespace

namespace {

// The workbench makes the Retained Mode object by class id; it then lists
// the 3-D transforms, which creating the object has registered.
TEST(RetainedModeObject, ClassIdGivesTheObjectAndRegistersThe3DTransforms) {
    CComPtr<IDirect3DRM3> rm;
    // Has to come before the category is listed further down, because the 3-D transforms are
    // registered as a result of this call.
    ASSERT_EQ(RMCreateInstance(CLSID_CDirect3DRM, nullptr, CLSCTX_INPROC, IID_IDirect3DRM3, reinterpret_cast<void**>(&rm)),
              S_OK);
    DWORD options = 0;
    ASSERT_EQ(rm->GetOptions(&options), S_OK);
    EXPECT_EQ(options, D3DRMOPTIONS_LEFTHANDED);
    // The two handedness options exclude each other, so each is a valid bit but the pair is
    // refused.
    EXPECT_EQ(rm->SetOptions(D3DRMOPTIONS_LEFTHANDED | D3DRMOPTIONS_RIGHTHANDED), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm->SetDefaultTextureColors(256), S_OK);
    EXPECT_EQ(rm->SetDefaultTextureShades(256), S_OK);
    CComPtr<ICatInformation> cats;
    ASSERT_EQ(DXCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC, IID_ICatInformation,
                               reinterpret_cast<void**>(&cats)),
              S_OK);
    CComPtr<IEnumGUID> e;
    ASSERT_EQ(cats->EnumClassesOfCategories(1, &CATID_DX3DTransform, 0, nullptr, &e), S_OK);
    GUID id;
    // Next returns S_OK only when it delivers the full number asked for, so this proves that at
    // least one class is in the category.
    EXPECT_EQ(e->Next(1, &id, nullptr), S_OK);
    CComPtr<IUnknown> other;
    // The factory's class id is not one this function can make, so it is reported as unregistered.
    EXPECT_EQ(RMCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IUnknown,
                               reinterpret_cast<void**>(&other)),
              REGDB_E_CLASSNOTREG);
    // A non-null second argument asks for aggregation, which the object refuses even though the
    // class id is right.
    EXPECT_EQ(RMCreateInstance(CLSID_CDirect3DRM, rm, CLSCTX_INPROC, IID_IUnknown, reinterpret_cast<void**>(&other)),
              CLASS_E_NOAGGREGATION);
}

}  // namespace

namespace {

// A face reaching a million units past the screen on every side is clipped
// to the guard band and still fills exactly the viewport.
TEST(Device, HugeFacesAreClippedAndFillTheView) {
    Scene s(32, 24);
    // Without lighting the face colour reaches the surface unchanged, so the pixels can be
    // compared with the exact value given to SetColor.
    ASSERT_EQ(s.device->SetQuality(D3DRMRENDER_UNLITFLAT), S_OK);
    AddTriangle(s.mesh, {-1e6f, -1e6f, 0}, {1e6f, -1e6f, 0}, {0, 1e6f, 0});
    ASSERT_EQ(s.mesh->SetColor(0xFF00FF00u), S_OK);
    // A fatal check stops at the first wrong pixel instead of reporting up to 32 * 24 = 768 of
    // them.
    for (std::uint32_t p : s.Render()) ASSERT_EQ(p, 0xFF00FF00u);
    // Behind the camera only: nothing drawn.
    ASSERT_EQ(s.mesh->Empty(0), S_OK);
    // The camera sits between z = 0, where the first triangle was visible, and z = 6. Every corner
    // of this one is behind it, so the whole face is dropped and the scene's background remains.
    AddTriangle(s.mesh, {-1, -1, 6}, {1, -1, 6}, {0, 1, 6});
    for (std::uint32_t p : s.Render()) ASSERT_EQ(p, 0xFF000026u);
}

}  // namespace
