// Properties every registered 2-D transform must have, checked over the
// whole registry: the ends of progress, writes confined to the clip and the
// output, generation ids, the input description, and property ranges.
#include "DxTestSupport.h"
#include "support/TransformCatalog.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <set>

using namespace dxtest;

namespace {

// One test parameter. The id creates the transform; the name is carried along for test names and
// failure messages.
struct ClassParam {
    CLSID clsid;
    std::string name;
};
// GoogleTest finds this overload by argument type and uses it when it prints a parameter;
// otherwise it would show the raw bytes of the structure.
void PrintTo(const ClassParam& p, std::ostream* os) { *os << p.name << " " << StringFromGUID(p.clsid); }

// Builds the parameter list when the tests are registered, before any of them runs. A class
// registered inside a running test is therefore not covered.
std::vector<ClassParam> RegisteredImageTransforms() {
    std::vector<ClassParam> out;
    for (const auto& [clsid, name] : TransformsOfCategory(CATID_DXImageTransform)) out.push_back({clsid, name});
    return out;
}

constexpr LONG kW = 37;  // odd sizes catch halves rounded the wrong way
constexpr LONG kH = 23;
// Not a valid premultiplied colour: its blue, 0xEF, exceeds its alpha, 0xDE. A correct render
// cannot produce it by chance, so a surviving canary proves that the pixel was not written.
constexpr std::uint32_t kCanary = 0xDEADBEEFu;

// Each test gets a fresh transform with its interfaces, two filled inputs and an output. Nothing
// is connected yet: a test calls SetupAll or Setup itself, then renders and compares pixels. The
// number of inputs is asked from the transform, so the same tests serve generators, one-input
// filters and two-input transitions.
class TransformInvariants : public ::testing::TestWithParam<ClassParam> {
protected:
    void SetUp() override {
        HRESULT hr = TransformFactory()->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, GetParam().clsid,
                                                         IID_IDXTransform, reinterpret_cast<void**>(&transform));
        ASSERT_EQ(hr, S_OK) << Hr(hr);
        ASSERT_EQ(transform.QueryInterface(IID_IDXEffect, &effect), S_OK);
        ASSERT_EQ(transform.QueryInterface(IID_IDXTScaleOutput, &scale), S_OK);
        ASSERT_EQ(transform.QueryInterface(IID_IDXTPropertyDescription, &props), S_OK);
        // The end of the inputs shows only as S_FALSE one index past the last, so a transform with
        // two inputs needs the third round to finish the loop.
        for (ULONG i = 0; i < 3; ++i) {
            DWORD flags = 0;
            GUID ids[10];
            // Goes in as the capacity of ids and comes back as the number of ids written, so it is
            // set again for each call.
            ULONG count = 10;
            hr = transform->GetInOutInfo(FALSE, i, &flags, ids, &count, nullptr);
            ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << Hr(hr);
            if (hr == S_FALSE) break;
            ASSERT_EQ(count, 1u);
            EXPECT_EQ(ids[0], IID_IDXSurface);
            ++inputs;
            if (!(flags & DXINOUTF_OPTIONAL)) ++required;
        }
        // Detach gives up the temporary's reference and Attach takes it over, so the count stays
        // balanced without an extra AddRef.
        a.Attach(NewSurface(kW, kH).Detach());
        b.Attach(NewSurface(kW, kH).Detach());
        // The tests tell input A from input B by their pixels, so the two patterns are made with
        // different last arguments.
        Fill(a, TranslucentPattern(kW, kH, 0));
        Fill(b, TranslucentPattern(kW, kH, 3));
        out.Attach(NewSurface(kW, kH).Detach());
    }

    // Passes only as many inputs as the transform reported; for fewer than two the rest of the
    // array is ignored. Tests with other surfaces or counts call Setup directly.
    HRESULT SetupAll() {
        IUnknown* ins[2] = {a.p(), b.p()};
        IUnknown* outs[1] = {out.p()};
        return transform->Setup(ins, inputs, outs, 1, 0);
    }

    // Sets the progress, executes over the whole output and returns a copy of its pixels, so
    // earlier results survive later renders. It reads the fixture's own output and needs a Setup
    // that connected it. The progress stays set afterwards.
    std::vector<std::uint32_t> Render(float progress) {
        EXPECT_EQ(effect->put_Progress(progress), S_OK);
        const HRESULT hr = transform->Execute(nullptr, nullptr, nullptr);
        EXPECT_EQ(hr, S_OK) << Hr(hr);
        return Pixels(out);
    }

    ULONG Generation() {
        ULONG id = 0;
        EXPECT_EQ(transform->GetGenerationId(&id), S_OK);
        return id;
    }

    CComPtr<IDXTransform> transform;
    CComPtr<IDXEffect> effect;
    CComPtr<IDXTScaleOutput> scale;
    CComPtr<IDXTPropertyDescription> props;
    CComPtr<IDXSurface> a, b, out;
    // Number of inputs the transform describes, counted in SetUp.
    ULONG inputs = 0;
    // How many of them lack the optional flag; never more than inputs.
    ULONG required = 0;
};

// In a premultiplied pixel no colour channel may exceed alpha: 0x80402010 passes, 0x40800000 fails
// because red 0x80 is above alpha 0x40. Only the first bad pixel is reported, to keep one broken
// render from flooding the log.
void ExpectValidPremultiplied(const std::vector<std::uint32_t>& px, const std::string& what) {
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t c = px[i], al = c >> 24;
        if (((c >> 16) & 255) > al || ((c >> 8) & 255) > al || (c & 255) > al) {
            ADD_FAILURE() << what << ": pixel " << i << " is not premultiplied: " << std::hex << c;
            return;
        }
    }
}

// The ends are compared exactly, so a transform may not leave even a rounding error there. For a
// single input only the start is fixed, and the end just has to be a valid picture. The middle is
// rendered last, so the end has to be right without passing through it.
TEST_P(TransformInvariants, ProgressEndsShowTheDocumentedPictures) {
    ASSERT_EQ(SetupAll(), S_OK);
    const auto atStart = Render(0.0f);
    const auto atEnd = Render(1.0f);
    const auto middle = Render(0.5f);
    ExpectValidPremultiplied(middle, GetParam().name + " at 0.5");
    ExpectValidPremultiplied(atEnd, GetParam().name + " at 1");
    if (inputs >= 1) { EXPECT_EQ(atStart, Pixels(a)) << "progress 0 must show input A untouched"; }
    if (inputs == 2) { EXPECT_EQ(atEnd, Pixels(b)) << "progress 1 must show input B"; }
    if (inputs == 0) { EXPECT_EQ(atStart, atEnd) << "a generator does not animate"; }
}

TEST_P(TransformInvariants, MissingOptionalInputReadsAsTransparent) {
    // Applies only to transforms with two inputs of which the second may be left out.
    if (inputs < 2 || required == 2) GTEST_SKIP() << "no optional input";
    IUnknown* ins[1] = {a.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(transform->Setup(ins, 1, outs, 1, 0), S_OK);
    EXPECT_EQ(Render(0.0f), Pixels(a));
    // With B absent, the end of the transition is fully transparent, just as if B were an empty
    // surface.
    EXPECT_EQ(Render(1.0f), std::vector<std::uint32_t>(kW * kH, 0u));
}

// Inputs can be missing in two ways, as null pointers with the right count or as a count that is
// too small, and both must be refused.
TEST_P(TransformInvariants, SetupRefusesMissingRequiredInputs) {
    IUnknown* outs[1] = {out.p()};
    if (required > 0) {
        IUnknown* none[2] = {nullptr, nullptr};
        EXPECT_EQ(transform->Setup(none, required, outs, 1, 0), E_INVALIDARG);
        EXPECT_EQ(transform->Setup(nullptr, 0, outs, 1, 0), E_INVALIDARG);
    }
    // Three entries are enough for one input too many in the largest case of two inputs.
    IUnknown* tooMany[3] = {a.p(), b.p(), a.p()};
    EXPECT_EQ(transform->Setup(tooMany, inputs + 1, outs, 1, 0), E_INVALIDARG);
    // None of the refused calls may leave the transform half connected, so Execute still reports
    // that it was not set up.
    EXPECT_EQ(transform->Execute(nullptr, nullptr, nullptr), DXTERR_UNINITIALIZED);
    if (inputs > 0) {
        IUnknown* self[2] = {out.p(), b.p()};
        EXPECT_EQ(transform->Setup(self, inputs, outs, 1, 0), E_INVALIDARG) << "output used as input";
    }
}

// Renders into a larger, canary-filled output at a placement with a clip
// (the clip's top-left corner lands at the placement): inside the clipped,
// placed rectangle the pixels equal an unclipped render; everywhere else the
// canaries survive.
TEST_P(TransformInvariants, ExecuteWritesOnlyInsideClipAndOutput) {
    ASSERT_EQ(SetupAll(), S_OK);
    // The reference picture. The progress of 0.4 is not set again below, so it has to survive the
    // second Setup.
    const auto full = Render(0.4f);

    CComPtr<IDXSurface> big = NewSurface(kW + 10, kH + 10);
    const std::vector<std::uint32_t> canaries(static_cast<std::size_t>(kW + 10) * (kH + 10), kCanary);
    Fill(big, canaries);
    IUnknown* ins[2] = {a.p(), b.p()};
    IUnknown* outs[1] = {big.p()};
    ASSERT_EQ(transform->Setup(ins, inputs, outs, 1, 0), S_OK);
    // The output is now 47 by 33, but the frame must stay 37 by 23; otherwise its pixels could not
    // be compared one to one with the reference.
    ASSERT_EQ(scale->SetOutputSize({kW, kH}, FALSE), S_OK);

    struct Case {
        RECT clip;
        LONG px, py;
    };
    const Case cases[] = {
        {{3, 2, 20, 15}, 5, 4},          // inside everything
        {{-5, -5, kW + 9, kH + 9}, 4, 6},  // clip beyond the frame
        {{10, 5, 30, 20}, 25, 20},        // placed partly beyond the output's right and bottom
        {{0, 0, kW, kH}, -8, -3},         // placed partly beyond the left and top
        {{12, 12, 12, 20}, 0, 0},         // empty clip
        {{6, 4, 30, 19}, 6, 4},           // placed where it is: a part repainted in place
    };
    for (const Case& c : cases) {
        // Fresh canaries for each case, so that pixels written by the previous one cannot hide a
        // fault.
        Fill(big, canaries);
        DXBNDS clip = DXDiscreteBounds(0, 0);
        clip.u.D[DXB_X] = {c.clip.left, c.clip.right};
        clip.u.D[DXB_Y] = {c.clip.top, c.clip.bottom};
        DXVEC place;
        place.u.D[DXB_X] = c.px;
        place.u.D[DXB_Y] = c.py;
        ASSERT_EQ(transform->Execute(nullptr, &clip, &place), S_OK);
        const auto got = Pixels(big);
        for (LONG y = 0; y < kH + 10; ++y)
            for (LONG x = 0; x < kW + 10; ++x) {
                // Turns an output position back into a frame position. In the first case output
                // (5, 4) is frame (3, 2), the corner of the clip. In the second, the clip starts
                // at (-5, -5) and is placed at (4, 6), so the frame's own corner lands on output
                // (9, 11).
                const LONG fx = x - c.px + c.clip.left, fy = y - c.py + c.clip.top;  // frame coordinates
                // The written area is the clip cut to the frame. The limit set by the output needs
                // no test, since the loops visit only output pixels. The casts give std::max two
                // arguments of one type.
                const bool inside = fx >= std::max(0L, static_cast<long>(c.clip.left)) && fx < std::min<LONG>(kW, c.clip.right) &&
                                    fy >= std::max(0L, static_cast<long>(c.clip.top)) && fy < std::min<LONG>(kH, c.clip.bottom);
                const std::uint32_t want = inside ? full[static_cast<std::size_t>(fy) * kW + fx] : kCanary;
                if (got[static_cast<std::size_t>(y) * (kW + 10) + x] != want) {
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") clip " << c.clip.left << "," << c.clip.top << ","
                                  << c.clip.right << "," << c.clip.bottom << " placement " << c.px << "," << c.py
                                  << (inside ? " differs from the unclipped render" : " overwritten");
                    return;
                }
            }
    }
}

TEST_P(TransformInvariants, GenerationIdCountsChangesOnly) {
    // The last id seen. It moves on only when a change is confirmed, so each check compares with
    // the state just before its step.
    ULONG id = Generation();
    auto expectChanged = [&](const char* what) {
        const ULONG now = Generation();
        EXPECT_NE(now, id) << what << " must change the generation id";
        id = now;
    };
    auto expectSame = [&](const char* what) { EXPECT_EQ(Generation(), id) << what << " must not change the generation id"; };

    ASSERT_EQ(SetupAll(), S_OK);
    expectChanged("Setup");
    ASSERT_EQ(SetupAll(), S_OK);
    expectChanged("a second Setup");
    ASSERT_EQ(effect->put_Progress(0.25f), S_OK);
    expectChanged("a new progress");
    ASSERT_EQ(effect->put_Progress(0.25f), S_OK);
    // Setting an equal value is not a change; otherwise callers that set the progress repeatedly
    // would cause needless redraws.
    expectSame("the same progress again");
    ASSERT_EQ(scale->SetOutputSize({kW + 2, kH + 1}, FALSE), S_OK);
    expectChanged("a new output size");

    // Reading and executing change nothing.
    float f = 0;
    DWORD flags = 0;
    DXBNDS bounds;
    // The results of these calls do not matter here, only that none of them moves the id. The
    // duration can be set, but it does not affect the picture and so does not count either.
    effect->get_Progress(&f);
    effect->get_Duration(&f);
    ASSERT_EQ(effect->put_Duration(2.5f), S_OK);
    transform->GetMiscFlags(&flags);
    transform->GetInOutInfo(FALSE, 0, &flags, nullptr, nullptr, nullptr);
    transform->MapBoundsIn2Out(nullptr, 0, 0, &bounds);
    ASSERT_EQ(transform->Execute(nullptr, nullptr, nullptr), S_OK);
    expectSame("reading, duration and Execute");

    ULONG count = 0;
    ASSERT_EQ(props->GetPropertyCount(&count), S_OK);
    for (ULONG i = 0; i < count; ++i) {
        DXPROPINFO info;
        ASSERT_EQ(props->GetPropertyInfo(i, &info), S_OK);
        double value = 0;
        ASSERT_EQ(props->GetProperty(i, &value), S_OK);
        // Picks a value that is sure to differ from the current one: the maximum, or the minimum
        // when the property already stands at its maximum.
        const double other = value == info.maximum ? info.minimum : info.maximum;
        ASSERT_EQ(props->SetProperty(i, other), S_OK);
        expectChanged(info.name);
        ASSERT_EQ(props->SetProperty(i, other), S_OK);
        expectSame("setting a property to its current value");
        // A refused value must leave the transform as it was, including its id.
        EXPECT_EQ(props->SetProperty(i, info.maximum + 1), E_INVALIDARG);
        expectSame("a refused property value");
    }
}

TEST_P(TransformInvariants, InOutInfoMatchesWhatSetupAccepts) {
    GUID ids[10];
    ULONG count = 10;
    // Preset to a value that is not a valid answer, so the check for 0 below proves that the call
    // wrote it.
    DWORD flags = 99;
    ASSERT_EQ(transform->GetInOutInfo(TRUE, 0, &flags, ids, &count, nullptr), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], IID_IDXSurface);
    EXPECT_EQ(flags, 0u);
    // Output and input indexes end differently: an output that does not exist is an error, while
    // an input past the last gives S_FALSE, the signal SetUp uses to stop counting.
    EXPECT_EQ(transform->GetInOutInfo(TRUE, 1, &flags, ids, &count, nullptr), E_INVALIDARG);
    EXPECT_EQ(transform->GetInOutInfo(FALSE, inputs, &flags, ids, &count, nullptr), S_FALSE);
    // Inputs 0 .. required - 1 are required, the rest optional, in that order.
    for (ULONG i = 0; i < inputs; ++i) {
        // The previous call overwrote the capacity with the number it returned.
        count = 10;
        ASSERT_EQ(transform->GetInOutInfo(FALSE, i, &flags, ids, &count, nullptr), S_OK);
        EXPECT_EQ((flags & DXINOUTF_OPTIONAL) != 0, i >= required) << "input " << i;
    }
    // Connected objects come back through the description.
    ASSERT_EQ(SetupAll(), S_OK);
    CComPtr<IUnknown> current;
    ASSERT_EQ(transform->GetInOutInfo(TRUE, 0, nullptr, nullptr, nullptr, &current), S_OK);
    CComPtr<IDXSurface> asSurface;
    // An object may have different addresses for different interfaces, so the pointer is brought
    // to the same interface as out before the two are compared.
    ASSERT_EQ(current.QueryInterface(IID_IDXSurface, &asSurface), S_OK);
    EXPECT_EQ(asSurface.p(), out.p());
}

TEST_P(TransformInvariants, PropertiesAcceptTheirRangeAndRefuseTheRest) {
    ASSERT_EQ(SetupAll(), S_OK);
    ULONG count = 0;
    ASSERT_EQ(props->GetPropertyCount(&count), S_OK);
    // NaN compares false with everything, so a plain check for below minimum or above maximum
    // would let it through. It has to be refused explicitly.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::set<std::string> names;
    for (ULONG i = 0; i < count; ++i) {
        DXPROPINFO info;
        ASSERT_EQ(props->GetPropertyInfo(i, &info), S_OK);
        ASSERT_NE(info.name, nullptr);
        EXPECT_TRUE(names.insert(info.name).second) << "duplicate property " << info.name;
        ASSERT_LE(info.minimum, info.maximum);
        EXPECT_GE(info.defaultValue, info.minimum);
        EXPECT_LE(info.defaultValue, info.maximum);
        if (info.type == DXPROP_ENUM) {
            ASSERT_NE(info.choices, nullptr) << info.name;
            // Choices are indexed by the property value, so the maximum is the last valid index
            // and is included.
            for (int k = 0; k <= static_cast<int>(info.maximum); ++k) EXPECT_NE(info.choices[k], nullptr);
        }
        ULONG found = 99;
        EXPECT_EQ(props->FindProperty(info.name, &found), S_OK);
        EXPECT_EQ(found, i);

        const double span = info.maximum - info.minimum;
        const bool whole = info.type != DXPROP_FLOAT;
        // Steps just outside the range: by 1 for whole numbers, by a hundredth of the span for
        // floats. A range of 0 to 1 is tried at about -0.01 and 1.01; the small constant keeps the
        // step above zero when the span is zero.
        EXPECT_EQ(props->SetProperty(i, info.minimum - (whole ? 1 : span * 0.01 + 1e-6)), E_INVALIDARG) << info.name;
        EXPECT_EQ(props->SetProperty(i, info.maximum + (whole ? 1 : span * 0.01 + 1e-6)), E_INVALIDARG) << info.name;
        EXPECT_EQ(props->SetProperty(i, nan), E_INVALIDARG) << info.name;
        // The value lies inside the range when the span is at least 1, so only its fraction can be
        // the reason for the refusal.
        if (whole && span >= 1) { EXPECT_EQ(props->SetProperty(i, info.minimum + 0.5), E_INVALIDARG) << info.name; }

        // Both extremes must render a valid picture with the ends intact.
        for (double v : {info.minimum, info.maximum}) {
            ASSERT_EQ(props->SetProperty(i, v), S_OK) << info.name << " = " << v;
            ExpectValidPremultiplied(Render(0.5f), std::string(info.name) + " at an extreme");
            if (inputs >= 1) { EXPECT_EQ(Render(0.0f), Pixels(a)) << info.name << " = " << v; }
            if (inputs == 2) { EXPECT_EQ(Render(1.0f), Pixels(b)) << info.name << " = " << v; }
        }
        double readBack = 0;
        ASSERT_EQ(props->GetProperty(i, &readBack), S_OK);
        EXPECT_EQ(readBack, info.maximum);
        // Back to the default, so that the next property is tested alone and not combined with an
        // extreme of this one.
        ASSERT_EQ(props->SetProperty(i, info.defaultValue), S_OK);
    }
    // The index one past the last property is refused as well.
    EXPECT_EQ(props->SetProperty(count, 0), E_INVALIDARG);
    // The generic property page is offered exactly when there is something to edit.
    CComPtr<ISpecifyPropertyPages> pages;
    const HRESULT hr = transform.QueryInterface(IID_ISpecifyPropertyPages, &pages);
    EXPECT_EQ(SUCCEEDED(hr), count > 0);
}

// One input is smaller than the output, the other larger and in straight alpha, so scaling and
// format conversion both come into play. Exact pixels are not compared, because the inputs no
// longer map one to one.
TEST_P(TransformInvariants, InputsOfAnotherSizeAreScaledToTheOutputSize) {
    CComPtr<IDXSurface> smallA = NewSurface(11, 7);
    CComPtr<IDXSurface> bigB = NewSurface(60, 50, DDPF_ARGB32);
    Fill(smallA, Pattern(11, 7, 1));
    Fill(bigB, Pattern(60, 50, 2));
    IUnknown* ins[2] = {smallA.p(), bigB.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(transform->Setup(ins, inputs, outs, 1, 0), S_OK);
    // Set after Setup, so the frame size comes from this call and not from the sizes of the
    // inputs.
    ASSERT_EQ(scale->SetOutputSize({kW, kH}, FALSE), S_OK);
    DXBNDS bounds;
    ASSERT_EQ(transform->MapBoundsIn2Out(nullptr, 0, 0, &bounds), S_OK);
    EXPECT_EQ(bounds.eType, DXBT_DISCRETE);
    EXPECT_EQ(DXBoundsWidth(bounds), kW);
    EXPECT_EQ(DXBoundsHeight(bounds), kH);
    const auto px = Render(0.5f);
    ExpectValidPremultiplied(px, "scaled inputs");
    if (inputs >= 1) {
        const auto start = Render(0.0f);
        // Opaque input, opaque output at the start.
        for (std::uint32_t c : start) ASSERT_EQ(c >> 24, 255u);
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "Fade In"
// becomes "Fade_In". The results must also be unique: two names that differ only in punctuation,
// such as "Fade-In" and "Fade In", would collide.
std::string ParamName(const ::testing::TestParamInfo<ClassParam>& info) {
    std::string s;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char c : info.param.name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

// Runs every TEST_P above once for each listed transform, so a newly registered 2-D class is
// checked without any change here.
INSTANTIATE_TEST_SUITE_P(Registry, TransformInvariants, ::testing::ValuesIn(RegisteredImageTransforms()), ParamName);

}  // namespace
