// The 3-D side of the effects view: the scene it builds, the device it
// renders with, meshes read from `.x` files, the bounds check of a 3-D
// output, and the mouse turning, panning and dollying the mesh or swinging
// the light.
#include "EffectsFixture.h"
#include "FakeTransform.h"
#include "effects/BoundsReport.h"
#include "effects/FailureRecord.h"
#include "effects/Navigation.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Messages.h"
#include "support/TinyMeshes.h"
#include "support/TransformCatalog.h"

#include <cmath>
#include <fstream>

using namespace effects_test;

namespace {

// Looks through the catalogue's 3-D category for an exact match of the shown name. ADD_FAILURE
// does not leave the function, so a missing name marks the test failed and the caller goes on with
// GUID_NULL.
CLSID MeshTransformNamed(const std::string& name) {
    for (const auto& [id, shown] : TransformsOfCategory(CATID_DX3DTransform)) {
        if (shown == name) return id;
    }
    ADD_FAILURE() << "no 3-D transform named " << name;
    return GUID_NULL;
}

// A point of the frame's own axes, in the scene's.
D3DVECTOR InScene(IDirect3DRMFrame3* frame, D3DVECTOR local) {
    // Passing {0, 0, 0} yields the frame's position, which a turn in place leaves alone. Passing
    // {0, 0, 1} yields a point that moves when the frame turns, so the tests choose the point by
    // what they want to see.
    D3DVECTOR world;
    frame->Transform(&world, &local);
    return world;
}

// 0.15 * 255 is 38.25, which becomes 38. qRgb sets the alpha to 255, so a pixel compared with this
// constant first needs its own alpha bits set.
constexpr QRgb kBackground = qRgb(0, 0, 38);  // red 0, green 0, blue 0.15

// Pixels that are not the scene's background: where the mesh is.
QImage Silhouette(const QImage& image) {
    // One bit per pixel: 1 for the mesh, 0 for the background. A new QImage starts with undefined
    // contents, so the loops have to write every pixel. A mesh pixel of exactly the background
    // colour would count as background.
    QImage mask(image.size(), QImage::Format_Mono);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) mask.setPixel(x, y, (image.pixel(x, y) | 0xFF000000u) != kBackground);
    return mask;
}

// Relies on the mask being one of Silhouette's: its pixel indices are 0 or 1, so their sum is the
// number of mesh pixels.
long Count(const QImage& mask) {
    long n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) n += mask.pixelIndex(x, y);
    return n;
}

// Adds mesh files, a ready-made cube view and mouse moves to the common fixture. The tests then
// read frames, lights and the device straight from the view's members and compare grabbed
// pictures.
class SceneTest : public EffectsTest {
protected:
    // The stream is a temporary, closed at the end of its statement, so the text is complete on
    // disk before the path is returned. Writing the same name again replaces the earlier text.
    std::string WriteText(const std::string& name, const char* text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // The sheet opened on a cube run through a 3-D transform at progress 0,
    // shown once.
    void ShowCube(const char* transform = "Explode") {
        // The mesh is loaded before the transform is chosen so that the choice finds its input.
        // The ASSERT macros return from this helper alone: after a failure here the calling test
        // still runs on, with the failure recorded.
        StartPlayer();
        OpenSheet();
        ASSERT_EQ(View()->LoadMeshInput(0, WriteText("cube.x", testing_support::kCubeX).c_str()), S_OK);
        const CLSID id = MeshTransformNamed(transform);
        ASSERT_EQ(View()->SelectTransform(&id), S_OK);
        Grab();
        ASSERT_TRUE(View()->m_bOutputIs3D);
        ASSERT_EQ(View()->m_pszMessage, nullptr);
    }
    // SendMessage returns after the view has handled the move, so a test can check the frames on
    // its next line. The point is in client pixels, x in the low word and y in the high word.
    void Move(UINT flags, int x, int y) { View()->SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(x, y)); }
};

}  // namespace

TEST_F(SceneTest, EveryOpeningBuildsTheSceneAndTheDeviceRendersIntoItsOwnSurface) {
    StartPlayer();
    CTavrinView* v = View();
    ASSERT_TRUE(v->m_cpD3DRM);
    DWORD options = 0;
    v->m_cpD3DRM->GetOptions(&options);
    // Masking with both handedness bits makes the comparison prove two things: the right-handed
    // bit is set and the left-handed one is clear. The signs of z in the checks below depend on
    // it.
    EXPECT_EQ(options & (D3DRMOPTIONS_LEFTHANDED | D3DRMOPTIONS_RIGHTHANDED), D3DRMOPTIONS_RIGHTHANDED);
    // The factory hands the 3-D transforms the view's retained-mode object.
    CComPtr<IDirect3DRM3> served;
    ASSERT_EQ(v->m_cpTransFact->QueryService(SID_SDirect3DRM, IID_IDirect3DRM3, reinterpret_cast<void**>(&served)),
              S_OK);
    // The pointers themselves are compared: a second retained-mode object would not do, since the
    // transforms' meshes have to live in the same object as the view's scene.
    EXPECT_EQ(served.p(), v->m_cpD3DRM.p());

    // Asserted first so that the check after BuildScene shows a change of the flag and not a value
    // it had from the start.
    ASSERT_TRUE(g_bFirstOpening);
    ASSERT_EQ(v->BuildScene(), S_OK);
    EXPECT_FALSE(g_bFirstOpening);
    EXPECT_EQ(v->m_cpScene->GetSceneBackground() & 0xFFFFFFu, D3DRMCreateColorRGB(0, 0, 0.15f) & 0xFFFFFFu);
    // The camera stands at z = 4 and looks along -z with +y up, so the origin, where the mesh
    // sits, is straight ahead. A larger z is nearer to the viewer.
    const D3DVECTOR camera = InScene(v->m_cpCamera, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera.z, 4);
    D3DVECTOR direction, up;
    v->m_cpCamera->GetOrientation(v->m_cpScene, &direction, &up);
    EXPECT_FLOAT_EQ(direction.z, -1);
    EXPECT_FLOAT_EQ(up.y, 1);
    EXPECT_FLOAT_EQ(InScene(v->m_cpLightFrame, {0, 0, 0}).z, 4);
    EXPECT_EQ(v->m_cpLight->GetType(), D3DRMLIGHT_DIRECTIONAL);
    EXPECT_EQ(v->m_cpLight->GetColor(), D3DRMCreateColorRGB(1, 1, 1));
    EXPECT_FLOAT_EQ(v->m_cpLight->GetUmbra(), 0.5f);
    EXPECT_FLOAT_EQ(v->m_cpLight->GetPenumbra(), 0.9f);
    // The light hangs from a pivot frame, so turning the pivot carries the light round at its
    // distance of 4. Turning the light's own frame would leave it in place.
    CComPtr<IDirect3DRMFrame3> parent;
    v->m_cpLightFrame->GetParent(&parent);
    EXPECT_EQ(parent.p(), v->m_cpLightPivot.p());
    EXPECT_TRUE(v->m_cpOutMesh->GetPerspective());

    // A new opening makes a new output mesh: the old output goes with it.
    CComPtr<IDirect3DRMMeshBuilder3> first = v->m_cpOutMesh;
    ASSERT_EQ(v->BuildScene(), S_OK);
    // `first` still holds a reference to the old mesh, so its address cannot be reused for the new
    // one and different pointers really mean different meshes.
    EXPECT_NE(v->m_cpOutMesh.p(), first.p());

    // No culling hardware here: the software rasteriser, silently.
    m_messages.clear();
    // The message list was emptied just before, so a message found after this call comes from
    // creating the device and not from the start or the scene.
    ASSERT_EQ(v->CreateOutput3D(320, 200), S_OK);
    EXPECT_TRUE(m_messages.empty());
    DDSURFACEDESC desc;
    ASSERT_EQ(v->m_cpOut3DSurf->GetSurfaceDesc(&desc), S_OK);
    EXPECT_EQ(desc.dwWidth, 320u);
    EXPECT_EQ(desc.dwHeight, 200u);
    EXPECT_EQ(v->m_cpDevice->GetRenderMode(), D3DRMRENDERMODE_SORTEDTRANSPARENCY);
    EXPECT_EQ(v->m_cpDevice->GetQuality(), 137u);
    EXPECT_EQ(v->m_cpViewport->GetProjection(), D3DRMPROJECT_PERSPECTIVE);
    // With uniform scaling off, x and y are scaled separately, so the picture follows the 320 by
    // 200 shape of the surface.
    EXPECT_FALSE(v->m_cpViewport->GetUniformScaling());

    // Flat shading changes the shade bits only, and back.
    EXPECT_EQ(v->SetFlatShading(TRUE), S_OK);
    EXPECT_EQ(v->m_cpDevice->GetQuality(), D3DRMRENDER_FLAT);
    EXPECT_EQ(v->SetFlatShading(FALSE), S_OK);
    EXPECT_EQ(v->m_cpDevice->GetQuality(), D3DRMRENDER_GOURAUD);
}

TEST_F(SceneTest, ACubeThroughExplodeIsDrawnOnTheSceneBackground) {
    ShowCube();
    const QImage shown = Grab();
    // A pixel near the corner, which the cube does not reach. Its alpha bits are set first because
    // kBackground is opaque.
    EXPECT_EQ(shown.pixel(2, 2) | 0xFF000000u, kBackground);
    const QImage mesh = Silhouette(shown);
    EXPECT_TRUE(mesh.pixelIndex(shown.width() / 2, shown.height() / 2)) << "the cube in the middle";
    // The threshold is deliberately loose: it tells a drawn cube from a few stray pixels without
    // fixing the cube's size on screen.
    EXPECT_GT(Count(mesh), 100);
    // Changing the progress executes again: the pieces fly apart.
    View()->SetProgress(0.5f, nullptr);
    EXPECT_NE(Grab(), shown);
}

TEST_F(SceneTest, AThreeDTransformChosenBeforeTheSceneIsRebuiltStillShows) {
    ShowCube();
    // The baseline: how many pixels the cube covers before anything is rebuilt. Progress, camera
    // and window size stay the same below, so the count must come out the same.
    const long whole = Count(Silhouette(Grab()));
    // The next opening: the transform page, shown first, chooses the
    // remembered transform; then the sheet builds the scene anew.
    const CLSID explode = MeshTransformNamed("Explode");
    // The order is the point of this test. The transform is set up while the old scene and output
    // mesh exist, and BuildScene then replaces them, so the view has to tie the chosen transform
    // to the new mesh for the cube to appear.
    ASSERT_EQ(View()->SelectTransform(&explode), S_OK);
    ASSERT_EQ(View()->BuildScene(), S_OK);
    const QImage shown = Grab();
    EXPECT_EQ(shown.pixel(2, 2) | 0xFF000000u, kBackground) << "the viewport looks into the new scene";
    EXPECT_EQ(Count(Silhouette(shown)), whole);
}

// The cases share one view and run in order, so a slot keeps what an earlier case put there. The
// missing file meets slot 0 filled by the frame case, and the text that is no mesh meets slot 1
// filled by the two-mesh case.
TEST_F(SceneTest, MeshFilesGiveTheirMeshesOrTheirFailure) {
    StartPlayer();
    struct Case {
        const char* what;
        const char* text;  // null: no file
        int index;
        HRESULT result;
        int faces;                        // of the loaded mesh, when it loads
        std::vector<std::string> boxes;   // message boxes shown
    };
    const std::string readError = "Non-Meshbuilder X file object found. Not supported by this tool.";
    // S_OK does not promise geometry: a top-level frame gives one message box, a mesh without
    // faces and still S_OK. A file that cannot be loaded gives an error code and no box.
    const Case cases[] = {
        {"one mesh", testing_support::kCubeX, 0, S_OK, 6, {}},
        {"two top-level meshes make one", testing_support::kTwoMeshesX, 1, S_OK, 2, {}},
        {"a top-level frame is refused once", testing_support::kFrameX, 0, S_OK, 0, {readError}},
        {"no such file", nullptr, 0, D3DRMERR_BADFILE, 0, {}},
        {"not a .x file", "these are words", 1, D3DRMERR_BADFILE, 0, {}},
        {"a third slot", testing_support::kCubeX, 2, E_INVALIDARG, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.text ? WriteText("mesh.x", c.text) : (m_dir / "missing.x").string();
        std::vector<platform::MessageBoxRequest> boxes;
        // `boxes` is declared before the seams, so it is destroyed after them and the lambda's
        // reference stays valid for as long as the replacement is in place. Both are made anew for
        // each case, so no box carries over.
        const platform::ScopedSeams seams({.messageBox = [&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        }});
        // Holds a reference to the slot's mesh for the comparison after the load. There are two
        // slots, so the index is tested first: the third-slot case must not read past the array.
        CComPtr<IDirect3DRMMeshBuilder3> before = c.index < 2 ? View()->m_cpInputMesh[c.index] : nullptr;
        EXPECT_EQ(View()->LoadMeshInput(c.index, path.c_str()), c.result);
        std::vector<std::string> texts;
        for (const auto& b : boxes) {
            texts.push_back(b.text);
            EXPECT_EQ(b.caption, "X file read error.");
            EXPECT_EQ(b.owner, nullptr);
            // The mask keeps the icon bits and leaves the button bits out of the comparison.
            EXPECT_EQ(b.type & 0xF0, MB_ICONINFORMATION);
        }
        EXPECT_EQ(texts, c.boxes);
        if (c.result == S_OK) {
            ASSERT_TRUE(View()->m_cpInputMesh[c.index]);
            EXPECT_EQ(View()->m_cpInputMesh[c.index]->GetFaceCount(), c.faces);
        } else if (c.index < 2) {
            EXPECT_EQ(View()->m_cpInputMesh[c.index].p(), before.p()) << "a failed load keeps the slot";
            if (c.result == D3DRMERR_BADFILE) {
                EXPECT_STREQ(g_failure.text, "new mesh Load() failed.");
            }
        }
    }
    // A null path is refused as an argument even though slot 0 exists, with a different code from
    // that of a file that cannot be read.
    EXPECT_EQ(View()->LoadMeshInput(0, nullptr), E_INVALIDARG);
}

TEST(BoundsReportText, ListsEachExceededLimitOnceInItsOrder) {
    DXBNDS bounds;
    // The type says which member of the union is in use; the limits below go into the continuous
    // one, C, to match.
    bounds.eType = DXBT_CONTINUOUS;
    bounds.u.C[DXB_X] = {-1, 1};
    bounds.u.C[DXB_Y] = {-2, 2};
    bounds.u.C[DXB_Z] = {-3, 3};
    struct Case {
        D3DRMBOX box;
        const char* text;
    };
    // The minima come first, X to Z, then the maxima. In the fourth case y = -2.5 is below -2 and
    // x = 1.5 is above 1, so the minimum Y line precedes the maximum X line although X comes
    // before Y. A value equal to its limit adds no line.
    const Case cases[] = {
        {{{-1, -2, -3}, {1, 2, 3}}, ""},  // touching the limits is inside
        {{{-1.5f, 0, 0}, {0, 0, 0}}, "Minimum X bound exceeded.\n"},
        {{{0, 0, 0}, {0, 0, 3.5f}}, "Maximum Z bound exceeded.\n"},
        {{{0, -2.5f, 0}, {1.5f, 0, 0}}, "Minimum Y bound exceeded.\nMaximum X bound exceeded.\n"},
        {{{-9, -9, -9}, {9, 9, 9}},
         "Minimum X bound exceeded.\nMinimum Y bound exceeded.\nMinimum Z bound exceeded.\n"
         "Maximum X bound exceeded.\nMaximum Y bound exceeded.\nMaximum Z bound exceeded.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoundsReport(c.box, bounds), c.text);
}

TEST_F(SceneTest, AnOutputBeyondItsBoundsIsReportedOnceForEachExecution) {
    StartPlayer();
    OpenSheet();
    FakeMeshBehaviour b;
    // Two sides of this box stick out of the fake's bounds: z reaches down to -2 and x up to 1.5.
    // The other four stay inside, so the report has two lines.
    b.box = {{-0.5f, -0.5f, -2}, {1.5f, 0.5f, 0}};
    SetFakeMeshBehaviour(b);
    std::vector<platform::MessageBoxRequest> boxes;
    const platform::ScopedSeams seams({.messageBox = [&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    }});
    const CLSID fake = FakeMeshTransformClass();
    ASSERT_EQ(View()->SelectTransform(&fake), S_OK);
    Grab();
    // Asserted, not merely expected, because the checks below index the first element.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Minimum Z bound exceeded.\nMaximum X bound exceeded.\n");
    EXPECT_EQ(boxes[0].caption, "Bounds reporting error.");
    EXPECT_EQ(boxes[0].owner, View()->GetSafeHwnd());
    EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONINFORMATION);
    // The mesh is drawn all the same; paints of the unchanged output do not
    // execute or report again, the next execution does.
    const int executions = FakeMeshExecutions();
    Grab();
    EXPECT_EQ(FakeMeshExecutions(), executions);
    EXPECT_EQ(boxes.size(), 1u);
    // Nothing about the transform has changed, so this call is what makes the next paint execute
    // and check the bounds again.
    View()->InvalidateOutput();
    Grab();
    EXPECT_EQ(boxes.size(), 2u);
}

// DecideNavigation is tested as a plain function, without a window: it takes the button flags, the
// step and the drag states, returns the motion and updates the states in place. A motion needs its
// state to be set already, which is why the first move of a drag moves nothing.
TEST(NavigationTable, EachButtonAndKeyMovesItsFrameFromTheSecondMoveOn) {
    using M = NavMotion;
    constexpr UINT L = MK_LBUTTON, R = MK_RBUTTON, S = MK_SHIFT, C = MK_CONTROL;
    // The fields stand in the order rotating, panning, dollying.
    const DragStates none{}, rotating{TRUE, FALSE, FALSE}, panning{FALSE, TRUE, FALSE}, dollying{FALSE, FALSE, TRUE},
        all{TRUE, TRUE, TRUE};
    struct Case {
        const char* what;
        UINT flags;
        DragStates before;
        // The step is the old position minus the new one, so a move to the right gives a negative
        // dx and a move up the screen a positive dy. Going from x = 100 to 130 gives dx = -30.
        float dx, dy;
        bool repaint;
        NavFrame frame;
        // The left button's motion goes into `turn`, panning included, and the right button's into
        // `slide`. They are separate because one move with both buttons down can do both, as in
        // the last case.
        M turn, slide;
        DragStates after;
    };
    // The states are worked out anew at each move. Adding Shift to a left drag swaps rotating for
    // panning, so that move records only and panning starts with the next. Shift+Ctrl+left clears
    // all three, so letting go of a key also costs one recording move.
    const Case cases[] = {
        {"buttons up end every drag", 0, all, 5, 5, false, NavFrame::Mesh, M::None, M::None, none},
        {"left: the first move only records", L, none, 0, 0, true, NavFrame::Mesh, M::None, M::None, rotating},
        {"left drag turns the mesh", L, rotating, -10, 0, true, NavFrame::Mesh, M::Rotate, M::None, rotating},
        {"left without a step turns nothing", L, rotating, 0, 0, true, NavFrame::Mesh, M::None, M::None, rotating},
        {"Ctrl+left swings the light", L | C, rotating, 0, 7, true, NavFrame::Light, M::Rotate, M::None, rotating},
        {"Shift+left: first move", L | S, rotating, -3, 0, true, NavFrame::Mesh, M::None, M::None, panning},
        {"Shift+left drag pans", L | S, panning, -3, 4, true, NavFrame::Mesh, M::Pan, M::None, panning},
        {"Shift+Ctrl+left moves nothing", L | S | C, all, -3, 4, true, NavFrame::Light, M::None, M::None, none},
        {"right: the first move only records", R, none, 0, 9, true, NavFrame::Mesh, M::None, M::None, dollying},
        {"right drag up dollies", R, dollying, 0, 9, true, NavFrame::Mesh, M::None, M::Dolly, dollying},
        {"right drag sideways moves nothing", R, dollying, -12, 0, true, NavFrame::Mesh, M::None, M::None, dollying},
        {"Ctrl+right moves nothing", R | C, dollying, 0, 9, true, NavFrame::Light, M::None, M::None, none},
        {"left and right together", L | R, all, 0, 6, true, NavFrame::Mesh, M::Rotate, M::Dolly,
         DragStates{TRUE, FALSE, TRUE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the call changes its last argument and the table is const.
        DragStates s = c.before;
        const NavDecision d = DecideNavigation(c.flags, c.dx, c.dy, s);
        EXPECT_EQ(d.repaint, c.repaint);
        if (c.repaint) {
            // The frame matters only when something is to be redrawn, so its value is left open
            // for the move with no button down.
            EXPECT_EQ(d.frame, c.frame);
        }
        EXPECT_EQ(d.turn.motion, c.turn);
        EXPECT_EQ(d.slide.motion, c.slide);
        EXPECT_EQ(s.rotating, c.after.rotating);
        EXPECT_EQ(s.panning, c.after.panning);
        EXPECT_EQ(s.dollying, c.after.dollying);
    }
}

TEST(NavigationTable, StepsFollowThePointerAndATurnStaysBelowHalfARadian) {
    DragStates panning{FALSE, TRUE, FALSE};
    const NavStep pan = DecideNavigation(MK_LBUTTON | MK_SHIFT, -3, 4, panning).turn;
    EXPECT_EQ(pan.vector.x, 3);  // the pointer went right: so does the mesh
    EXPECT_EQ(pan.vector.y, 4);  // and up
    EXPECT_EQ(pan.vector.z, 0);
    EXPECT_FLOAT_EQ(pan.time, 0.04f);
    DragStates dollying{FALSE, FALSE, TRUE};
    const NavStep dolly = DecideNavigation(MK_RBUTTON, 0, 9, dollying).slide;
    EXPECT_EQ(dolly.vector.z, -9);  // up the screen: along the camera's -z, away from it
    // At 0.2 units a pixel, 9 pixels take the mesh 9 * 0.2 = 1.8 units away.
    EXPECT_FLOAT_EQ(dolly.time, 0.2f);
    // The angle is 0.5 * d / sqrt(d * d + 2500). One pixel gives about 0.01 radian, 50 pixels give
    // 25 / 70.7 = 0.354, and 10000 pixels give 0.49999, so even a huge step stays below half a
    // radian.
    for (float d : {1.0f, 50.0f, 1e4f}) {
        DragStates rotating{TRUE, FALSE, FALSE};
        const NavStep turn = DecideNavigation(MK_LBUTTON, -d, 0, rotating).turn;
        // Only the product is the angle turned; how it is split between rate and time is not
        // tested.
        const float angle = turn.rate * turn.time;
        EXPECT_NEAR(angle, 0.5f * d / std::sqrt(d * d + 2500), 1e-5f) << d;
        EXPECT_LT(angle, 0.5f) << d;
        // A positive angle about -y is the same turn as a negative one about +y. The axis has
        // length one whatever the step, so the size of the step shows in the angle alone.
        EXPECT_FLOAT_EQ(turn.vector.y, -1) << d;
    }
}

TEST_F(SceneTest, ARightwardDragTurnsTheNearSideOfTheMeshToTheLeft) {
    ShowCube();
    CTavrinView* v = View();
    const QImage before = Grab();
    Move(MK_LBUTTON, 100, 100);
    EXPECT_FLOAT_EQ(InScene(v->m_cpMeshFrame, {0, 0, 1}).z, 1) << "the first move only records the point";
    Move(MK_LBUTTON, 130, 100);
    // About +y by a negative angle: the point nearest the camera goes left
    // and back, nothing goes up or down.
    const D3DVECTOR near = InScene(v->m_cpMeshFrame, {0, 0, 1});
    // A step of 30 pixels gives 15 / sqrt(3400) = 0.257 radian. The point {0, 0, 1} then lands at
    // about x = -0.254, z = 0.967.
    const float expected = 0.5f * 30 / std::sqrt(30.0f * 30 + 2500);
    EXPECT_NEAR(near.x, -std::sin(expected), 1e-4f);
    EXPECT_NEAR(near.y, 0, 1e-5f);
    EXPECT_NEAR(near.z, std::cos(expected), 1e-4f);
    EXPECT_NE(Grab(), before) << "the turned cube is drawn";
    // Releasing the button ends the drag: pressing it again starts afresh.
    Move(0, 300, 300);
    Move(MK_LBUTTON, 10, 10);
    // Had the drag survived the release, going from (300, 300) to (10, 10) would have been a step
    // of 290 pixels each way and turned the mesh further. The unchanged x shows that the press
    // only recorded its point.
    EXPECT_NEAR(InScene(v->m_cpMeshFrame, {0, 0, 1}).x, -std::sin(expected), 1e-4f);
}

TEST_F(SceneTest, ARightDragUpTakesTheMeshAwayAndCtrlDragSwingsOnlyTheLight) {
    ShowCube();
    CTavrinView* v = View();
    const QImage start = Grab();
    Move(MK_RBUTTON, 100, 100);
    Move(MK_RBUTTON, 100, 90);
    EXPECT_NEAR(InScene(v->m_cpMeshFrame, {0, 0, 0}).z, -2, 1e-4f) << "10 pixels up at 0.2 a pixel";
    const QImage away = Grab();
    EXPECT_LT(Count(Silhouette(away)), Count(Silhouette(start))) << "farther away is smaller";

    // A move without buttons ends the dolly, so the Ctrl drag starts with a recording move of its
    // own and the second move, 40 pixels to the left, swings the light.
    Move(0, 100, 90);
    Move(MK_LBUTTON | MK_CONTROL, 100, 100);
    Move(MK_LBUTTON | MK_CONTROL, 60, 100);
    EXPECT_NEAR(InScene(v->m_cpMeshFrame, {0, 0, 0}).z, -2, 1e-4f) << "the mesh stays";
    const D3DVECTOR light = InScene(v->m_cpLightFrame, {0, 0, 0});
    // A leftward drag turns about +y by a positive angle, which takes a point on +z towards +x,
    // the opposite of the rightward drag in the test above.
    EXPECT_GT(light.x, 0.1f) << "the light swung round the origin";
    // The distance from the y axis is still the 4 units BuildScene gave it: the light was turned
    // about the origin and not shifted.
    EXPECT_NEAR(std::hypot(light.x, light.z), 4, 1e-3f);
    const QImage lit = Grab();
    EXPECT_NE(lit, away) << "the lighting changed";
    // A mask ignores shading, so equal masks mean that the mesh and the camera stayed put while
    // the light changed the colours inside the outline.
    EXPECT_EQ(Silhouette(lit), Silhouette(away)) << "the outline did not";
}

TEST_F(SceneTest, WithoutRetainedModeThereIsNoThreeDAndNothingFails) {
    // The switch is global. It is off just while the player starts, when the view tries to obtain
    // its retained-mode object, and is turned back on at once so that later tests find it
    // available.
    platform::SetRetainedMode3Available(false);
    StartPlayer();
    platform::SetRetainedMode3Available(true);
    CTavrinView* v = View();
    EXPECT_FALSE(v->m_cpD3DRM);
    CComPtr<IUnknown> none;
    EXPECT_EQ(v->m_cpTransFact->QueryService(SID_SDirect3DRM, IID_IUnknown, reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);
    // Without the object there is nothing to build, and the calls made as part of opening report
    // success so that the 2-D side goes on. Loading a mesh, which was asked for explicitly, does
    // fail.
    EXPECT_EQ(v->BuildScene(), S_OK);
    EXPECT_FALSE(g_bFirstOpening) << "building the scene ends the first opening";
    EXPECT_EQ(v->CreateOutput3D(640, 480), S_OK);
    // No such file has been written, yet the result is not D3DRMERR_BADFILE: the missing retained
    // mode is noticed before the file is tried.
    EXPECT_EQ(v->LoadMeshInput(0, "mesh.x"), E_FAIL);
    EXPECT_EQ(v->SetFlatShading(TRUE), S_FALSE);
    // BuildScene has just cleared the flag, so it is set again to have the defaults loaded as on a
    // first opening.
    g_bFirstOpening = TRUE;
    EXPECT_EQ(v->LoadDefaultInputs(), 0);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Can't load default image A.", "Can't load default image B."}))
        << "no default mesh and no message about one";
    EXPECT_FALSE(v->m_cpInputMesh[0] || v->m_cpInputMesh[1]);
}
