// The renderer's devices are made with the view's window, except when the
// run ends by itself (the option autoexit).
#include "EffectsFixture.h"
#include "effects/FailureRecord.h"
#include "platform/sys/Text.h"

using namespace effects_test;
using testing_support::MediaDir;

TEST_F(EffectsTest, TheWindowComesWithEveryDevice) {
    StartPlayer();
    CTavrinView* v = View();
    EXPECT_TRUE(v->m_cpDDFactory && v->m_cpDD && v->m_cpTransFact && v->m_cpSurfFact && v->m_cpGradient);
    // Asserted rather than expected, because both pointers are used below.
    ASSERT_TRUE(v->m_cpPrimarySurface && v->m_cpClipper);
    HWND clipped = nullptr;
    v->m_cpClipper->GetHWnd(&clipped);
    EXPECT_EQ(clipped, v->GetSafeHwnd()) << "the primary surface is clipped to the view";
    DDSURFACEDESC desc;
    ASSERT_EQ(v->m_cpPrimarySurface->GetSurfaceDesc(&desc), S_OK);
    // Compared as a whole, so a further capability flag would fail the test too.
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_PRIMARYSURFACE);
    // The factory hands the transforms the DirectDraw object it was given.
    CComPtr<IDirectDraw> served;
    ASSERT_EQ(v->m_cpTransFact->QueryService(SID_SDirectDraw3, IID_IDirectDraw, reinterpret_cast<void**>(&served)),
              S_OK);
    // The same pointer is required, not just another working DirectDraw object.
    EXPECT_EQ(served.p(), v->m_cpDD.p());
    // The retained-mode object is there; the 3-D side waits for the sheet.
    EXPECT_TRUE(v->m_cpD3DRM);
    // One of the three being set is enough to fail this; OpenSheet() is what calls BuildScene() in
    // these tests.
    EXPECT_FALSE(v->m_cpScene || v->m_cpDevice || v->m_cpViewport);
    EXPECT_EQ(v->m_nOutWidth, 0) << "outputs wait for the first effects paint";
}

TEST_F(EffectsTest, AutoExitMakesNoDeviceAndTheFacesStillWork) {
    MakeApp({(MediaDir() / "clip.wav").string()});
    // The option has to be set between making the app and starting it, since the devices are made
    // during the start. StartPlayer() leaves no such gap, so it is not used here.
    m_app->m_options.m_bAutoExit = TRUE;
    ASSERT_TRUE(Start());
    CTavrinView* v = View();
    EXPECT_FALSE(v->m_cpDDFactory || v->m_cpDD || v->m_cpTransFact || v->m_cpSurfFact || v->m_cpGradient);
    EXPECT_EQ(Grab().pixel(0, 0), qRgb(96, 96, 255)) << "the welcome screen";
    EXPECT_EQ(v->LoadImageInput(0, L"/nowhere.png"), E_FAIL);
    ASSERT_FALSE(m_messages.empty());
    // The file does not exist either; the message shows that the missing factory is what stopped
    // the load.
    EXPECT_EQ(m_messages.back(), "Surface Factory is empty.");
    // Choosing a transform uses no missing factory; the display says "Welcome".
    const CLSID crossfade = TransformNamed("Crossfade");
    EXPECT_TRUE(FAILED(v->SelectTransform(&crossfade)));
    OpenSheet();
    const QImage shown = Grab();
    // The corner lies outside the text box, which begins at (20, 40), so it shows the plain
    // background.
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_GT(Share(shown, qRgb(255, 255, 255)), 0.0) << "the status text in white";
}

TEST(FailureRecordFormat, PaintsTextResultLineAndFile) {
    // The record is global: it is cleared here so that an earlier test's failure does not show,
    // and again at the end for the tests that follow.
    g_failure = FailureRecord{};
    EXPECT_EQ(FormatFailure(E_FAIL), "  hr: 0x80004005  Line: 0  File: \n") << "nothing recorded yet";
    RecordFailure("CreateTransform() failed.", 123, "TavrinView");
    // The result code is not part of the record; it is handed over when the text is formatted. The
    // cast is needed because the unsigned literal is above the range of a signed HRESULT.
    EXPECT_EQ(FormatFailure(static_cast<HRESULT>(0x80040154u)),
              "CreateTransform() failed.  hr: 0x80040154  Line: 123  File: TavrinView\n");
    g_failure = FailureRecord{};
}

// Two refusals are told apart: a known class asked for an interface it lacks gives E_NOINTERFACE,
// while a class that the table does not create gives REGDB_E_CLASSNOTREG, whatever the interface.
TEST(ClassTable, CreatesEveryClassTheProgramAsksFor) {
    struct Case {
        const CLSID* clsid;
        const IID* iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {&CLSID_DirectDrawFactory, &IID_IDirectDrawFactory, S_OK},
        {&CLSID_DXTransformFactory, &IID_IDXTransformFactory, S_OK},
        {&CLSID_DXTransformFactory, &IID_IDXSurfaceFactory, S_OK},
        {&CLSID_StdComponentCategoriesMgr, &IID_ICatInformation, S_OK},
        {&CLSID_CDirect3DRM, &IID_IDirect3DRM3, S_OK},
        {&CLSID_DXTransformFactory, &IID_IDirectDraw, E_NOINTERFACE},
        {&CLSID_DXGradient, &IID_IDXTransform, REGDB_E_CLASSNOTREG},  // transforms come from the factory
        {&GUID_NULL, &IID_IUnknown, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case starts from null; the check below can then
        // tell that a failed call left no object behind.
        CComPtr<IUnknown> made;
        EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, *c.iid, reinterpret_cast<void**>(&made)),
                  c.expected)
            << StringFromGUID(*c.clsid);
        EXPECT_EQ(made.p() != nullptr, c.expected == S_OK);
    }
    CComPtr<IUnknown> outer, made;
    CoCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                     reinterpret_cast<void**>(&outer));
    // COM allows an aggregated object to be asked for IUnknown only, so asking for that leaves the
    // outer object as the one reason to refuse.
    EXPECT_EQ(CoCreateInstance(CLSID_DirectDrawFactory, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              CLASS_E_NOAGGREGATION);
}
