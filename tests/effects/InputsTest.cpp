// Image inputs: the early refusals, the fit to the view, the working
// format, and the default inputs of the first and later openings.
#include "EffectsFixture.h"
#include "effects/DefaultInputs.h"
#include "effects/FailureRecord.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/QtHandles.h"
#include "platform/sys/Text.h"
#include "support/TinyMeshes.h"

#include <QWidget>

#include <filesystem>
#include <fstream>

using namespace effects_test;

namespace {

SIZE SizeOf(IDXSurface* surface) {
    DXBNDS b;
    surface->GetBounds(&b);
    return {DXBoundsWidth(b), DXBoundsHeight(b)};
}

// A surface of another maker: the engine cannot copy it to a new format.
class ForeignSurface final : public RefCounted, public IDXSurface {
public:
    // Follows the COM rules: the result is null on refusal, and a granted interface carries a
    // reference that the caller must release.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        // Only these two interfaces are granted, so a query for any more specific one fails.
        if (iid != IID_IUnknown && iid != IID_IDXSurface) return E_NOINTERFACE;
        *object = static_cast<IDXSurface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
    HRESULT GetBounds(DXBNDS* b) override {
        *b = DXDiscreteBounds(4, 4);
        return S_OK;
    }
    // Reports a format other than the working format DDPF_PMARGB32, so ConvertInput cannot simply
    // share the surface and has to try a conversion.
    HRESULT GetPixelFormat(GUID* format, DWORD*) override {
        *format = DDPF_RGB32;
        return S_OK;
    }
    // Refusing the lock, like refusing the DirectDraw surface below, leaves no way to read pixels
    // through this interface.
    HRESULT LockSurface(const DXBNDS*, ULONG, DWORD, REFIID, void**, ULONG*) override { return E_NOTIMPL; }
    HRESULT GetDirectDrawSurface(REFIID, void**) override { return E_NOINTERFACE; }
    // A constant id says that the contents never change.
    HRESULT GetGenerationId(ULONG* id) override {
        *id = 1;
        return S_OK;
    }
};

}  // namespace

TEST_F(EffectsTest, ImageLoadsAreRefusedEarlyForBadArguments) {
    StartPlayer();
    const std::wstring path = WideFromMultiByte(WriteImage("red.png", Qt::red));
    struct Case {
        int index;
        const wchar_t* path;
    };
    // The valid slots are 0 and 1, so 2 and -1 lie just outside on either side. Both come with a
    // readable image, so only the index can cause the refusal; the null path comes with a valid
    // slot.
    for (const Case& c : {Case{0, nullptr}, Case{2, path.c_str()}, Case{-1, path.c_str()}}) {
        // Cleared for each case, so every refusal has to give exactly one message of its own.
        m_messages.clear();
        EXPECT_EQ(View()->LoadImageInput(c.index, c.path), E_INVALIDARG) << c.index;
        EXPECT_EQ(m_messages, std::vector<std::string>{"Invalidate path"});
    }
}

TEST_F(EffectsTest, AnImageIsFittedToTheViewAndAFailedLoadKeepsTheSlot) {
    StartPlayer();
    const QSize client = ClientSize();
    LoadImage(0, WriteImage("red.png", Qt::red, {64, 48}));
    // This reference keeps the surface alive to the end of the test, which makes the later pointer
    // comparisons reliable.
    CComPtr<IDXSurface> loaded = View()->m_cpInputImage[0];
    ASSERT_TRUE(loaded);
    const SIZE fitted = SizeOf(loaded);
    // Both sides must match the client area, so the 64 x 48 picture is stretched to it and its
    // proportions are not kept.
    EXPECT_EQ(fitted.cx, client.width());
    EXPECT_EQ(fitted.cy, client.height());
    EXPECT_EQ(View()->m_cpInputSurface[0].p(), loaded.p()) << "already in the working format: one surface for both";

    // A later size of the view does not refit it.
    platform::WidgetFromHandle(View()->GetSafeHwnd())->resize(client.width() + 30, client.height() + 10);
    EXPECT_EQ(SizeOf(View()->m_cpInputImage[0]).cx, client.width());

    // Not an image, or no file: the slot keeps its image.
    const std::string text = (m_dir / "notes.png").string();
    // The name ends in .png but the contents are text, so the load must fail on what the file
    // holds. The temporary stream closes at the end of this statement, before the file is read.
    std::ofstream(text) << "not an image";
    for (const std::string& bad : {text, (m_dir / "missing.png").string()}) {
        EXPECT_TRUE(FAILED(View()->LoadImageInput(0, WideFromMultiByte(bad).c_str()))) << bad;
        EXPECT_STREQ(g_failure.text, "Failed LoadImage().");
        EXPECT_EQ(View()->m_cpInputImage[0].p(), loaded.p());
    }
}

TEST_F(EffectsTest, AnImageInAnotherFormatIsConvertedOrTheSlotStaysEmpty) {
    StartPlayer();
    CComPtr<IDXSurface> rgb;
    const DXBNDS bounds = DXDiscreteBounds(8, 6);
    // The surface is made directly in DDPF_RGB32 and put into the slot by hand, because a loaded
    // image already arrives in the working format and would need no conversion.
    ASSERT_EQ(View()->m_cpSurfFact->CreateSurface(nullptr, nullptr, &DDPF_RGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                                  reinterpret_cast<void**>(&rgb)),
              S_OK);
    View()->m_cpInputImage[1] = rgb;
    View()->ConvertInput(1);
    ASSERT_TRUE(View()->m_cpInputSurface[1]);
    // The conversion makes a second surface and leaves the image in its slot as it was.
    EXPECT_NE(View()->m_cpInputSurface[1].p(), rgb.p());
    GUID format;
    View()->m_cpInputSurface[1]->GetPixelFormat(&format, nullptr);
    EXPECT_EQ(format, DDPF_PMARGB32);

    std::vector<platform::MessageBoxRequest> boxes;
    // This answer to message boxes keeps the whole request, so that caption and owner can be
    // checked along with the text. It holds until the test ends.
    const platform::ScopedSeams seams({.messageBox = [&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    }});
    CComPtr<IDXSurface> foreign;
    // Attach adds no reference: the pointer takes over the object's first one and releases it
    // later.
    foreign.Attach(new ForeignSurface);
    View()->m_cpInputImage[1] = foreign;
    View()->ConvertInput(1);
    // The surface from the successful conversion above must not survive, or the slot would pair a
    // new image with the working copy of an old one.
    EXPECT_FALSE(View()->m_cpInputSurface[1]);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Specified format could not be created.  Unexpeced error.");
    EXPECT_EQ(boxes[0].caption, "Unable to convert input to format");
    EXPECT_EQ(boxes[0].owner, View()->GetSafeHwnd());
    // S_FALSE still counts as success, so the exact value is compared; slot 0 was never filled in
    // this test.
    EXPECT_EQ(View()->ConvertInput(0), S_FALSE) << "an empty slot has nothing to convert";
}

TEST_F(EffectsTest, TheFirstOpeningLoadsBothDefaultImagesAndMeshesLaterOnesOnlyImageA) {
    StartPlayer();
    // Image A where the program writes, image B and the meshes beside the
    // program, in folder names of another case than the program asks for.
    std::filesystem::create_directories(m_dir / "media" / "Image");
    std::filesystem::create_directories(m_dir / "media" / "Geometry");
    WriteImage("media/Image/defaulta.png", Qt::red);
    WriteImage("media/Image/DefaultB.PNG", Qt::blue);
    std::ofstream(m_dir / "media/Geometry/defaulta.x") << testing_support::kCubeX;
    std::ofstream(m_dir / "media/Geometry/defaultb.x") << testing_support::kTwoMeshesX;
    const DefaultInputPaths paths = FindDefaultInputs();
    // The paths come back spelled as on disk, which matters where file names are case-sensitive.
    EXPECT_EQ(paths.imageA, (m_dir / "media/Image/defaulta.png").string());
    EXPECT_EQ(paths.imageB, (m_dir / "media/Image/DefaultB.PNG").string());

    // The flag is global and decides how much is loaded, so the test checks its starting state
    // before relying on it.
    ASSERT_TRUE(g_bFirstOpening);
    // The result is 0 even when files are missing, as the next test shows; the empty message list
    // is the real proof that all four inputs loaded.
    EXPECT_EQ(View()->LoadDefaultInputs(), 0);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    ASSERT_TRUE(View()->m_cpInputImage[0] && View()->m_cpInputImage[1]);
    // Holding the first surfaces keeps their addresses in use, so a newly read image A is sure to
    // have a different pointer.
    CComPtr<IDXSurface> firstA = View()->m_cpInputImage[0], firstB = View()->m_cpInputImage[1];
    ASSERT_TRUE(View()->m_cpInputMesh[0] && View()->m_cpInputMesh[1]);
    // The face counts differ, 6 for the cube and 2 for the other file, so swapped meshes would be
    // noticed.
    EXPECT_EQ(View()->m_cpInputMesh[0]->GetFaceCount(), 6);
    EXPECT_EQ(View()->m_cpInputMesh[1]->GetFaceCount(), 2);
    CComPtr<IDirect3DRMMeshBuilder3> firstMesh = View()->m_cpInputMesh[0];

    View()->BuildScene();  // the sheet's next step; ends the first opening
    EXPECT_EQ(View()->LoadDefaultInputs(), 0);
    EXPECT_NE(View()->m_cpInputImage[0].p(), firstA.p()) << "image A is read again";
    EXPECT_EQ(View()->m_cpInputImage[1].p(), firstB.p()) << "image B stays as it is";
    EXPECT_EQ(View()->m_cpInputMesh[0].p(), firstMesh.p()) << "so do the meshes";
}

TEST_F(EffectsTest, MissingDefaultInputsAreReportedOneByOne) {
    StartPlayer();
    // No media files were written for this test, so all four loads fail. Each failure is reported
    // and the next input is still tried: images before meshes, A before B.
    EXPECT_EQ(View()->LoadDefaultInputs(), 0);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Can't load default image A.", "Can't load default image B.",
                                                    "Can't load default mesh A.", "Can't load default mesh B."}));
    EXPECT_FALSE(View()->m_cpInputMesh[0] || View()->m_cpInputMesh[1]) << "a mesh that did not load leaves no slot";
    m_messages.clear();
    // Set by hand instead of through BuildScene, so that only the flag differs between the two
    // calls. Now image A alone is tried and reported, though the other slots are still empty.
    g_bFirstOpening = FALSE;
    View()->LoadDefaultInputs();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Can't load default image A."});
}

TEST_F(EffectsTest, LoadingAnInputWithoutATransformKeepsTheWelcomeText) {
    StartPlayer();
    OpenSheet();
    const QImage before = Grab();
    // A loaded input alone does not change the picture: the texts asking for a missing surface
    // appear only once a transform is selected.
    LoadImage(0, WriteImage("red.png", Qt::red));
    EXPECT_EQ(Grab(), before);
}
