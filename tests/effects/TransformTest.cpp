// Choosing a transform, the effective input count, the generation-id rule,
// execution with its background, and the pictures a real transform paints.
#include "EffectsFixture.h"
#include "FakeTransform.h"
#include "effects/FailureRecord.h"
#include "platform/afx/Painter.h"
#include "platform/afx/DC.h"
#include "platform/afx/MessageBox.h"

#include <QPainter>

using namespace effects_test;

namespace {

// The output image's pixels as premultiplied samples.
std::vector<std::uint32_t> OutputPixels(CTavrinView* view) {
    // Reads the surface itself and not a grab, so the alpha of the output can be checked too. The
    // result is empty if the surface cannot be locked.
    std::vector<std::uint32_t> px;
    CComPtr<IDXARGBReadPtr> read;
    if (FAILED(view->m_cpOutImage->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr,
                                               reinterpret_cast<void**>(&read), nullptr)))
        return px;
    DXNATIVETYPEINFO info;
    read->GetNativeType(&info);
    for (LONG y = 0; y < info.size.cy; ++y) {
        // Rows are lPitch bytes apart, which may be more than width * 4, so each row is found from
        // the byte pointer and copied on its own.
        const auto* row = reinterpret_cast<const std::uint32_t*>(info.pFirstByte + y * info.lPitch);
        px.insert(px.end(), row, row + info.size.cx);
    }
    return px;
}

}  // namespace

TEST_F(EffectsTest, TheEffectiveInputCountComesFromTheTransformAndTheUser) {
    StartPlayer();
    ASSERT_EQ(View()->BuildScene(), S_OK);  // as the opening sheet does before its pages choose
    const std::string red = WriteImage("red.png", Qt::red);
    const std::string blue = WriteImage("blue.png", Qt::blue);
    struct Case {
        ULONG inputs, required;
        unsigned userCount;
        bool loadA, loadB;
        unsigned effective;       // as the set-up hands them over and the page shows
        const char* message;      // null: set up
    };
    // The effective count is the user's, raised to what the transform requires and lowered to what
    // it takes. A count of 0 with one required becomes 1, and a count of 2 for a one-input
    // transform becomes 1. The message names the first surface missing within that count, so with
    // A loaded and two needed it is B.
    const Case cases[] = {
        {2, 2, 0, false, false, 2, "Need surface A for Input."},
        {2, 1, 0, false, false, 1, "Need surface A for Input."},
        {2, 1, 0, true, false, 1, nullptr},
        {2, 2, 0, true, false, 2, "Need surface B for Input."},
        {2, 0, 0, false, false, 0, nullptr},
        {1, 1, 2, true, true, 1, nullptr},   // the user's count is lowered to what it takes
        {2, 0, 2, true, true, 2, nullptr},
        {0, 0, 1, false, false, 0, nullptr},  // a generator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputs << " inputs, " << c.required << " required, count " << c.userCount);
        // Empties both slots, since a surface left by the previous case would satisfy an input
        // this case means to lack.
        View()->m_cpInputSurface[0].Release();
        View()->m_cpInputSurface[1].Release();
        if (c.loadA) LoadImage(0, red);
        if (c.loadB) LoadImage(1, blue);
        FakeBehaviour b;
        b.inputs = c.inputs;
        b.required = c.required;
        SetFakeBehaviour(b);
        // Set before the selection, because that is when the effective count is worked out.
        View()->m_nInputCount = c.userCount;
        const CLSID fake = FakeTransformClass();
        // A missing input is no failure of the selection: the transform is chosen and described,
        // and the set-up waits with a message instead.
        EXPECT_TRUE(SUCCEEDED(View()->SelectTransform(&fake)));
        EXPECT_EQ(View()->m_nRequiredInputs, c.required);
        EXPECT_EQ(View()->m_nMaxInputs, c.inputs);
        EXPECT_EQ(View()->m_nShownInputCount, c.effective);
        if (c.message) {
            EXPECT_STREQ(View()->m_pszMessage, c.message);
            EXPECT_EQ(Record().setups, 0);
        } else {
            EXPECT_EQ(View()->m_pszMessage, nullptr);
            // A lower limit, because what matters is that the set-up happened and with which
            // count, not how often.
            EXPECT_GE(Record().setups, 1);
            EXPECT_EQ(Record().lastSetupInputs, c.effective);
        }
    }
    // Asking for another count sets the transform up again with it.
    FakeBehaviour b;
    b.required = 0;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    View()->SelectTransform(&fake);
    LoadImage(0, red);
    EXPECT_EQ(View()->SetInputCount(1), S_OK);
    EXPECT_EQ(Record().lastSetupInputs, 1u);
    // Taken after the first request, so that an unneeded set-up by the second one would show as a
    // difference.
    const int setups = Record().setups;
    EXPECT_EQ(View()->SetInputCount(1), S_OK);
    EXPECT_EQ(Record().setups, setups) << "the same count changes nothing";
}

TEST_F(EffectsTest, ATransformRunsAtAPaintOnlyWhenItChanged) {
    StartPlayer();
    FakeBehaviour b;
    b.required = 0;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    OpenSheet();
    Grab();
    ASSERT_EQ(View()->SelectTransform(&fake), S_OK);
    Grab();
    // The selection may already have led to more than one execution, so this count is the base and
    // the checks below look at the difference.
    const int afterSelect = Record().executes;
    EXPECT_GE(afterSelect, 1);
    Grab();
    Grab();
    EXPECT_EQ(Record().executes, afterSelect) << "unchanged: the output is only copied";
    View()->SetProgress(0.25f, nullptr);
    Grab();
    EXPECT_EQ(Record().executes, afterSelect + 1);
    View()->InvalidateOutput();
    Grab();
    EXPECT_EQ(Record().executes, afterSelect + 2) << "InvalidateOutput forces one execution";
    // The fake's colour follows its progress, so this pixel shows that the picture comes from an
    // execution at 0.25.
    EXPECT_EQ(Grab().pixel(5, 5), FakeColor(0.25f));
    // A progress outside 0..1 is kept by the view; the transform keeps its own.
    View()->SetProgress(-0.002f, nullptr);
    EXPECT_FLOAT_EQ(View()->m_fProgress, -0.002f);
    // The last valid value stays in the transform while the view remembers -0.002, so the two may
    // differ after such a call.
    EXPECT_FLOAT_EQ(Record().progress, 0.25f);
}

TEST_F(EffectsTest, FailuresOfCreationAndDescriptionAreRecorded) {
    StartPlayer();
    const CLSID unknown = {0x12345678};
    EXPECT_EQ(View()->SelectTransform(&unknown), REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(g_failure.text, "CreateTransform() failed.");
    EXPECT_FALSE(View()->m_cpTransform);
    // The flag must be cleared on the failing path too, or the view would seem to be still
    // initializing after the selection has ended.
    EXPECT_FALSE(View()->m_bInitializing);
    FakeBehaviour b;
    b.failInOutInfo = true;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    EXPECT_EQ(View()->SelectTransform(&fake), E_FAIL);
    EXPECT_STREQ(g_failure.text, "GetInOutInfo() failed.");
    // A set-up that fails drops the transform; the choice itself stands.
    b = FakeBehaviour{};
    b.required = 0;
    b.failSetup = true;
    SetFakeBehaviour(b);
    // A selection can succeed and still leave no transform, so callers must look at m_cpTransform
    // and not at the result alone.
    EXPECT_TRUE(SUCCEEDED(View()->SelectTransform(&fake)));
    EXPECT_FALSE(View()->m_cpTransform);
    // The effect is an interface of the same transform, so it has to go together with it.
    EXPECT_FALSE(View()->m_cpEffect);
    EXPECT_STREQ(g_failure.text, "Transform Setup() failed.");
}

TEST_F(EffectsTest, AFailedExecutionIsPaintedInsteadOfTheOutput) {
    StartPlayer();
    FakeBehaviour b;
    b.required = 0;
    b.failExecute = true;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    OpenSheet();
    Grab();
    View()->SelectTransform(&fake);
    // The failure shows on the paint that runs the transform; later paints
    // of an unchanged transform copy the output again. Whatever painted
    // since the selection, the grab below is such a paint.
    View()->InvalidateOutput();
    const QImage shown = Grab();
    EXPECT_STREQ(g_failure.text, "Transform execution() failed.");
    // The expected picture is drawn with the same DC class, font and box as the view's, so the
    // test needs no stored image and does not depend on the fonts installed.
    const QSize size = ClientSize();
    QImage expected(size, QImage::Format_RGB32);
    platform::Painter painter(&expected);
    CDC dc(View(), &painter);
    CRect all(0, 0, size.width(), size.height());
    dc.FillSolidRect(&all, RGB(0, 0, 0));
    dc.SetTextColor(RGB(255, 255, 255));
    // Margins of 20 at the sides and the bottom and 40 at the top.
    CRect box(20, 40, size.width() - 20, size.height() - 20);
    dc.DrawText(FormatFailure(E_FAIL), &box, DT_CENTER | DT_WORDBREAK);
    // Painting has to be finished before the image is compared.
    painter.end();
    EXPECT_EQ(shown, expected);
}

TEST_F(EffectsTest, BoundsThatAreNotDiscreteAreReportedAndTheExecutionGoesOn) {
    StartPlayer();
    std::vector<platform::MessageBoxRequest> boxes;
    const platform::ScopedSeams seams({.messageBox = [&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    }});
    FakeBehaviour b;
    b.required = 0;
    b.boundsType = DXBT_CONTINUOUS;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    OpenSheet();
    Grab();
    View()->SelectTransform(&fake);
    const QImage shown = Grab();
    // Asserted because back() must not be called on an empty vector. The number of boxes is left
    // open.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Bounds type must be discrete.");
    EXPECT_EQ(boxes.back().caption, "Bounds reporting error.");
    EXPECT_EQ(boxes.back().type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(boxes.back().owner, View()->GetSafeHwnd());
    // Progress has not been set, so the fake paints its colour for 0.
    EXPECT_EQ(shown.pixel(5, 5), FakeColor(0.0f)) << "the output is shown all the same";
}

TEST_F(EffectsTest, TheBackgroundIsTheGradientOrAPlainColourWhereTheTransformBlends) {
    StartPlayer();
    FakeBehaviour b;
    b.required = 0;
    b.paint = false;  // writes nothing: what shows is the background
    b.miscFlags = DXTMF_BLEND_WITH_OUTPUT;
    SetFakeBehaviour(b);
    const CLSID fake = FakeTransformClass();
    OpenSheet();
    Grab();
    // This fake writes no pixels, so whatever the grab shows was put there by the view before the
    // execution.
    View()->SelectTransform(&fake);
    QImage shown = Grab();
    const int h = shown.height();
    EXPECT_EQ(shown.pixel(3, 0), qRgb(0x40, 0x60, 0xC0)) << "the gradient runs from its start colour";
    EXPECT_EQ(shown.pixel(3, h - 1), qRgb(0xC0, 0xC0, 0xFF)) << "to its end colour";

    // A blending transform gets its background back before each execution.
    CComPtr<IDXARGBReadWritePtr> pixels;
    View()->m_cpOutImage->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                                      reinterpret_cast<void**>(&pixels), nullptr);
    // Overwrites the view's output behind its back. Since the fake paints nothing, the red would
    // stay if the background were not drawn again.
    pixels->FillRect(nullptr, 0xFFFF0000u, FALSE);
    // Gives up the lock before the next paint needs the surface.
    pixels.Release();
    View()->SetProgress(0.5f, nullptr);
    shown = Grab();
    EXPECT_EQ(Share(shown, qRgb(255, 0, 0)), 0.0);
    EXPECT_EQ(shown.pixel(3, 0), qRgb(0x40, 0x60, 0xC0));

    // Without the gradient the background is opaque (192, 192, 255).
    View()->m_cpGradient.Release();
    // Dropping the gradient alone leaves the old picture in the output, so the view is told to
    // produce it again.
    View()->RefreshOutput();
    Grab();
    // Checked in the output itself because the alpha has to be 255 as well, and a grab of the
    // window would not show that.
    for (std::uint32_t px : OutputPixels(View())) {
        if (px != 0xFFC0C0FFu) {
            ADD_FAILURE() << std::hex << px;
            // One wrong pixel is enough: without the break a wrong background would report
            // thousands.
            break;
        }
    }
}

TEST_F(EffectsTest, ProgressZeroHalfAndOneShowTheTransformsOwnPictures) {
    StartPlayer();
    QImage a(64, 48, QImage::Format_RGB32), bImage(80, 60, QImage::Format_RGB32);
    // Each pixel gets a colour of its own, so a shifted or badly scaled input shows in the
    // comparison. The largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit a byte.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) a.setPixel(x, y, qRgb(x * 4, y * 5, 40));
    bImage.fill(qRgb(20, 200, 90));
    LoadImage(0, WriteImage("a.png", a));
    LoadImage(1, WriteImage("b.png", bImage));
    const CLSID wipe = TransformNamed("Wipe");
    OpenSheet();
    Grab();
    ASSERT_EQ(View()->SelectTransform(&wipe), S_OK);
    ASSERT_EQ(View()->SetInputCount(2), S_OK);
    const QSize size = ClientSize();
    // The same transform, on the view's own inputs, at the view's size.
    CComPtr<IDXTransform> own;
    ASSERT_EQ(View()->m_cpTransFact->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, wipe,
                                                     IID_IDXTransform, reinterpret_cast<void**>(&own)),
              S_OK);
    CComPtr<IDXSurface> out;
    // The output has the size of the client area, so both transforms scale their inputs alike and
    // the pictures can be compared pixel by pixel.
    const DXBNDS bounds = DXDiscreteBounds(size.width(), size.height());
    View()->m_cpSurfFact->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                        reinterpret_cast<void**>(&out));
    IUnknown* ins[2] = {View()->m_cpInputSurface[0].p(), View()->m_cpInputSurface[1].p()};
    IUnknown* outs[1] = {out.p()};
    // Set up once with the same two surfaces the view uses; the loop then changes nothing but the
    // progress.
    ASSERT_EQ(own->Setup(ins, 2, outs, 1, 0), S_OK);
    CComPtr<IDXEffect> effect;
    own.QueryInterface(IID_IDXEffect, &effect);
    for (float p : {0.0f, 0.5f, 1.0f}) {
        View()->SetProgress(p, nullptr);
        const QImage shown = Grab();
        // The second instance has to be given the same progress and run by hand, while the view's
        // runs by itself in the grab above.
        effect->put_Progress(p);
        ASSERT_EQ(own->Execute(nullptr, nullptr, nullptr), S_OK);
        CComPtr<IDXARGBReadPtr> read;
        out->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr, reinterpret_cast<void**>(&read),
                         nullptr);
        DXNATIVETYPEINFO info;
        read->GetNativeType(&info);
        // The first QImage only wraps the locked memory. Converting it to another format copies
        // the pixels, so the expected picture no longer depends on the lock.
        const QImage expected = QImage(info.pFirstByte, info.size.cx, info.size.cy, info.lPitch,
                                       QImage::Format_ARGB32_Premultiplied)
                                    .convertToFormat(QImage::Format_RGB32);
        // Every pixel must match, which also shows that the view adds nothing of its own to the
        // transform's output at the start, the middle and the end.
        EXPECT_EQ(shown, expected) << "progress " << p;
    }
}
