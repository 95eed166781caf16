// Frames: placement relative to a reference frame, facing under both
// handedness options, motion by velocity and rotation, and the tree.
#include "RmTestSupport.h"

#include <cmath>

using namespace rmtest;

namespace {

// Small frame trees are built through the retained-mode interface, placed or set moving, and then
// judged by where points of a frame land in world space. WorldOf maps a local point through the
// frame's Transform, and ExpectNear compares the result per coordinate within 1e-4, which absorbs
// rounding in the rotations. Motion takes two steps: SetVelocity or SetRotation stores a rate, and
// a later Move applies it for a span of time.
void ExpectNear(const D3DVECTOR& got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got.x, x, 1e-4f) << what;
    EXPECT_NEAR(got.y, y, 1e-4f) << what;
    EXPECT_NEAR(got.z, z, 1e-4f) << what;
}

// With the default point this gives the frame's origin; a point off the origin also shows how the
// axes are turned. The check is an EXPECT because the fatal ASSERT macros cannot be used in a
// function that returns a value.
D3DVECTOR WorldOf(IDirect3DRMFrame3* f, float x = 0, float y = 0, float z = 0) {
    D3DVECTOR local{x, y, z}, world;
    EXPECT_EQ(f->Transform(&world, &local), S_OK);
    return world;
}

TEST(Frame, PositionIsRelativeToTheReferenceFrame) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMFrame3> scene, turned, child;
    ASSERT_EQ(rm->CreateFrame(nullptr, &scene), S_OK);
    ASSERT_EQ(rm->CreateFrame(scene, &turned), S_OK);
    ASSERT_EQ(rm->CreateFrame(scene, &child), S_OK);
    // turned: at (1, 0, 0), facing +x (right-handed: its z axis is -x).
    ASSERT_EQ(turned->SetPosition(scene, 1, 0, 0), S_OK);
    ASSERT_EQ(turned->SetOrientation(scene, 1, 0, 0, 0, 1, 0), S_OK);
    // The offset is counted along turned's axes, not the scene's: its z axis is -x, so the world x
    // is 1 - 2 = -1.
    ASSERT_EQ(child->SetPosition(turned, 0, 0, 2), S_OK);
    ExpectNear(WorldOf(child), -1, 0, 0, "two units along turned's z axis");
    D3DVECTOR p;
    ASSERT_EQ(child->GetPosition(turned, &p), S_OK);
    ExpectNear(p, 0, 0, 2, "read back in the reference's axes");
    // A null reference stands for the parent, here the scene at the origin, so the answer equals
    // the world position.
    ASSERT_EQ(child->GetPosition(nullptr, &p), S_OK);
    ExpectNear(p, -1, 0, 0, "read back in the parent's axes");
}

TEST(Frame, FacingFollowsTheHandednessOption) {
    for (bool right : {false, true}) {
        CComPtr<IDirect3DRM3> rm = RetainedMode(right);
        CComPtr<IDirect3DRMFrame3> scene, f;
        ASSERT_EQ(rm->CreateFrame(nullptr, &scene), S_OK);
        ASSERT_EQ(rm->CreateFrame(scene, &f), S_OK);
        ASSERT_EQ(f->SetOrientation(scene, 0, 0, -1, 0, 1, 0), S_OK);
        D3DVECTOR dir, up;
        ASSERT_EQ(f->GetOrientation(scene, &dir, &up), S_OK);
        ExpectNear(dir, 0, 0, -1, "direction as set");
        ExpectNear(up, 0, 1, 0, "up as set");
        // The frame's own x axis is the screen's right for a camera facing this way.
        ExpectNear(WorldOf(f, 1, 0, 0), right ? 1.0f : -1.0f, 0, 0, right ? "right-handed x" : "left-handed x");
    }
}

TEST(Frame, OrientationWithUpAlongTheDirectionIsRefused) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMFrame3> f;
    ASSERT_EQ(rm->CreateFrame(nullptr, &f), S_OK);
    // Up is parallel to the direction even though its length differs, so their cross product is
    // zero and no x axis can be formed.
    EXPECT_EQ(f->SetOrientation(nullptr, 0, 1, 0, 0, 2, 0), D3DRMERR_BADVALUE);
    // A direction of zero length is refused in the same way, although the up vector is usable.
    EXPECT_EQ(f->SetOrientation(nullptr, 0, 0, 0, 0, 1, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->SetPosition(nullptr, NAN, 0, 0), D3DRMERR_BADVALUE);
}

// The moves of the workbench's mouse navigation, as it makes them.
TEST(Frame, PanDollyAndTurnMoveByVelocityAndRotation) {
    Scene s(8, 8);
    // Pan: velocity (-dx, dy, 0) relative to the camera for 0.04 time units.
    ASSERT_EQ(s.meshFrame->SetVelocity(s.camera, 25, -50, 0, FALSE), S_OK);
    // Rate times time: 25 * 0.04 = 1 and -50 * 0.04 = -2.
    ASSERT_EQ(s.meshFrame->Move(0.04f), S_OK);
    // A velocity stays in force until it is replaced. Without this reset the Move(1) below would
    // carry the frame another 25 units right and 50 down.
    ASSERT_EQ(s.meshFrame->SetVelocity(s.camera, 0, 0, 0, FALSE), S_OK);
    ExpectNear(WorldOf(s.meshFrame), 1, -2, 0, "pan: right and down on the screen");
    ASSERT_EQ(s.meshFrame->Move(1), S_OK);
    ExpectNear(WorldOf(s.meshFrame), 1, -2, 0, "no velocity left");
    // Dolly: velocity (0, 0, -dy) relative to the camera: towards the viewer
    // is along the camera's z axis under the right-handed option.
    ASSERT_EQ(s.meshFrame->SetVelocity(s.camera, 0, 0, 10, FALSE), S_OK);
    ASSERT_EQ(s.meshFrame->Move(0.2f), S_OK);
    ASSERT_EQ(s.meshFrame->SetVelocity(s.camera, 0, 0, 0, FALSE), S_OK);
    ExpectNear(WorldOf(s.meshFrame), 1, -2, 2, "dolly: two units nearer the camera");
    // Turn: rotation about an axis of the scene, through the frame's origin.
    ASSERT_EQ(s.meshFrame->SetRotation(s.scene, 0, 1, 0, 3.14159265f), S_OK);
    // Pi radians per time unit for half a unit is a quarter turn.
    ASSERT_EQ(s.meshFrame->Move(0.5f), S_OK);
    // A zero axis is accepted here together with a zero angle and ends the rotation.
    ASSERT_EQ(s.meshFrame->SetRotation(s.scene, 0, 0, 0, 0), S_OK);
    ExpectNear(WorldOf(s.meshFrame), 1, -2, 2, "turning keeps the origin");
    // A quarter turn about +y takes (1, 0, 0) to (0, 0, -1); added to the origin (1, -2, 2) that
    // is (1, -2, 1).
    ExpectNear(WorldOf(s.meshFrame, 1, 0, 0), 1, -2, 1, "x axis turned a quarter about +y");
    ASSERT_EQ(s.meshFrame->Move(1), S_OK);
    ExpectNear(WorldOf(s.meshFrame, 1, 0, 0), 1, -2, 1, "rotation stopped");
}

TEST(Frame, MoveCarriesChildrenAndTurnsVelocityWithRotationWhenAsked) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMFrame3> scene, parent, child;
    ASSERT_EQ(rm->CreateFrame(nullptr, &scene), S_OK);
    ASSERT_EQ(rm->CreateFrame(scene, &parent), S_OK);
    ASSERT_EQ(rm->CreateFrame(parent, &child), S_OK);
    ASSERT_EQ(child->SetPosition(parent, 1, 0, 0), S_OK);
    ASSERT_EQ(parent->SetRotation(scene, 0, 0, 1, 1.5707964f), S_OK);
    // TRUE makes the rotation turn the velocity as well, which shows only from the second step on.
    ASSERT_EQ(parent->SetVelocity(scene, 1, 0, 0, TRUE), S_OK);
    // The move is asked of the root, while the rates are set on its child, so Move has to descend
    // the tree.
    ASSERT_EQ(scene->Move(1), S_OK);
    ExpectNear(WorldOf(parent), 1, 0, 0, "moved by the velocity");
    // The child's offset (1, 0, 0) turned a quarter about +z is (0, 1, 0), added to the parent's
    // new place (1, 0, 0).
    ExpectNear(WorldOf(child), 1, 1, 0, "child turned with its parent");
    ASSERT_EQ(scene->Move(1), S_OK);
    ExpectNear(WorldOf(parent), 1, 1, 0, "the velocity turned a quarter too");
}

TEST(Frame, TreeKeepsWorldPlacementAndRefusesLoops) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMFrame3> a, b, c;
    ASSERT_EQ(rm->CreateFrame(nullptr, &a), S_OK);
    ASSERT_EQ(rm->CreateFrame(a, &b), S_OK);
    ASSERT_EQ(rm->CreateFrame(b, &c), S_OK);
    ASSERT_EQ(b->SetPosition(a, 0, 3, 0), S_OK);
    // The place is given in a's axes although b is the parent. With b at (0, 3, 0), c's offset
    // within b becomes (1, -2, 1).
    ASSERT_EQ(c->SetPosition(a, 1, 1, 1), S_OK);
    // The new parent must bring a new local offset: had (1, -2, 1) been kept, c would jump to that
    // place in the world.
    EXPECT_EQ(a->AddChild(c), S_OK);
    ExpectNear(WorldOf(c), 1, 1, 1, "kept in place when moved to another parent");
    CComPtr<IDirect3DRMFrame3> parent;
    ASSERT_EQ(c->GetParent(&parent), S_OK);
    EXPECT_EQ(parent.p(), a.p());
    // a is already c's parent, so hanging it below c would close a loop.
    EXPECT_EQ(c->AddChild(a), D3DRMERR_BADVALUE);
    // AddChild took c away from b, so b no longer knows it as a child.
    EXPECT_EQ(b->DeleteChild(c), D3DRMERR_NOTFOUND);
    EXPECT_EQ(a->DeleteChild(c), S_OK);
    // Having no parent is not an error: the call succeeds and yields null.
    ASSERT_EQ(c->GetParent(&parent), S_OK);
    EXPECT_EQ(parent.p(), nullptr);
}

TEST(Frame, LightsKeepUmbraAndPenumbra) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMLight> light;
    ASSERT_EQ(rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 0.5f, 0, &light), S_OK);
    EXPECT_EQ(light->GetType(), D3DRMLIGHT_DIRECTIONAL);
    // The colour is packed as alpha, red, green, blue with full alpha; 0.5 * 255 = 127.5 rounds up
    // to 0x80.
    EXPECT_EQ(light->GetColor(), 0xFFFF8000u);
    ASSERT_EQ(light->SetUmbra(0.5f), S_OK);
    ASSERT_EQ(light->SetPenumbra(0.9f), S_OK);
    EXPECT_FLOAT_EQ(light->GetUmbra(), 0.5f);
    EXPECT_FLOAT_EQ(light->GetPenumbra(), 0.9f);
    EXPECT_EQ(rm->CreateLightRGB(static_cast<D3DRMLIGHTTYPE>(9), 1, 1, 1, &light), D3DRMERR_BADVALUE);
}

}  // namespace
