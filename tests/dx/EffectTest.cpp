// The animation and scaling faces, bounds, blending with the output, and a
// few transforms whose pictures are easy to state exactly.
#include "DxTestSupport.h"

#include <cmath>

using namespace dxtest;

namespace {

// Progress has to lie within 0 to 1, and duration has to be positive and finite. NaN is tried for
// both because it fails every comparison, so a plain "below or above" check would let it through.
TEST(Effect, ProgressAndDurationKeepTheirRanges) {
    CComPtr<IDXTransform> t = MakeNamedTransform("Crossfade");
    CComPtr<IDXEffect> e;
    ASSERT_EQ(t.QueryInterface(IID_IDXEffect, &e), S_OK);
    float v = -1;
    ASSERT_EQ(e->get_Duration(&v), S_OK);
    EXPECT_EQ(v, 1.0f);
    for (float bad : {-0.002f, 1.001f, NAN}) EXPECT_EQ(e->put_Progress(bad), E_INVALIDARG) << bad;
    // v still holds the duration 1.0 at this point, so reading 0 also proves that the call wrote
    // its result.
    e->get_Progress(&v);
    EXPECT_EQ(v, 0.0f) << "a refused progress leaves the old one";
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_EQ(e->put_Duration(bad), E_INVALIDARG) << bad;
    ASSERT_EQ(e->put_Duration(2.5f), S_OK);
    e->get_Duration(&v);
    EXPECT_EQ(v, 2.5f);
    EXPECT_EQ(e->get_Progress(nullptr), E_POINTER);
}

// Input and output surfaces differ in size on purpose: the mapped bounds must follow the input or
// the requested size, never the 100 by 100 surface.
TEST(Effect, OutputSizeScalesAndCanKeepTheInputsShape) {
    CComPtr<IDXTransform> t = MakeNamedTransform("Crossfade");
    CComPtr<IDXTScaleOutput> scale;
    ASSERT_EQ(t.QueryInterface(IID_IDXTScaleOutput, &scale), S_OK);
    CComPtr<IDXSurface> a = NewSurface(40, 20), out = NewSurface(100, 100);
    IUnknown* ins[1] = {a.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(t->Setup(ins, 1, outs, 1, 0), S_OK);
    DXBNDS b;
    ASSERT_EQ(t->MapBoundsIn2Out(nullptr, 0, 0, &b), S_OK);
    EXPECT_EQ(DXBoundsWidth(b), 40) << "without an output size the inputs' size";
    // TRUE fits the input's shape into the box: the scale is the smaller of 90 / 40 = 2.25 and 90
    // / 20 = 4.5, so 40 by 20 becomes 90 by 45. FALSE, further down, takes 70 by 30 as given.
    ASSERT_EQ(scale->SetOutputSize({90, 90}, TRUE), S_OK);
    t->MapBoundsIn2Out(nullptr, 0, 0, &b);
    EXPECT_EQ(DXBoundsWidth(b), 90);
    EXPECT_EQ(DXBoundsHeight(b), 45);
    ASSERT_EQ(scale->SetOutputSize({70, 30}, FALSE), S_OK);
    t->MapBoundsIn2Out(nullptr, 0, 0, &b);
    EXPECT_EQ(DXBoundsWidth(b), 70);
    EXPECT_EQ(DXBoundsHeight(b), 30);
    EXPECT_EQ(scale->SetOutputSize({0, 30}, FALSE), E_INVALIDARG);
    // The third argument is the output index, and 0 is the only output there is.
    EXPECT_EQ(t->MapBoundsIn2Out(nullptr, 0, 1, &b), E_INVALIDARG);
    // A 3-D placement or clip type is refused, not misread.
    DXBNDS cont = DXDiscreteBounds(5, 5);
    // Only the type tag changes; the numbers stay those of a valid 5 by 5 box, so the type alone
    // has to cause the refusal.
    cont.eType = DXBT_CONTINUOUS;
    EXPECT_EQ(t->Execute(nullptr, &cont, nullptr), DXTERR_INVALID_BOUNDS);
}

// Half-transparent red is about (128, 128, 0, 0) in premultiplied alpha, red, green, blue. Laid
// over opaque blue it leaves 255 - 128 = 127 of the blue and brings alpha back to 255. Without
// blending, the output alpha would stay near 128.
TEST(Effect, BlendWithOutputCompositesOverWhatIsThere) {
    CComPtr<IDXTransform> t = MakeNamedTransform("Alpha");  // a half-transparent copy of its input at full progress
    CComPtr<IDXEffect> e;
    ASSERT_EQ(t.QueryInterface(IID_IDXEffect, &e), S_OK);
    CComPtr<IDXSurface> a = NewSurface(4, 1), out = NewSurface(4, 1);
    FillColor(a, 0xFFFF0000u);
    FillColor(out, 0xFF0000FFu);
    IUnknown* ins[1] = {a.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(t->Setup(ins, 1, outs, 1, 0), S_OK);
    ASSERT_EQ(e->put_Progress(1.0f), S_OK);
    ASSERT_EQ(t->SetMiscFlags(DXTMF_BLEND_WITH_OUTPUT), S_OK);
    DWORD flags = 0;
    t->GetMiscFlags(&flags);
    EXPECT_TRUE(flags & DXTMF_BLEND_WITH_OUTPUT);
    EXPECT_FALSE(flags & DXTMF_INPLACE_OPERATION);
    // The refused call must also leave the blend flag set, or the alpha check after Execute would
    // fail.
    EXPECT_EQ(t->SetMiscFlags(DXTMF_BLEND_SUPPORTED), E_INVALIDARG) << "descriptive bits are read-only";
    ASSERT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    const std::uint32_t c = Pixels(out)[0];
    EXPECT_EQ(c >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((c >> 16) & 255), 128, 2);
    EXPECT_NEAR(static_cast<int>(c & 255), 127, 2);
}

TEST(Effect, OutputsInOtherFormatsReceiveConvertedPixels) {
    CComPtr<IDXTransform> t = MakeNamedTransform("Crossfade");
    CComPtr<IDXSurface> a = NewSurface(3, 1), out = NewSurface(3, 1, DDPF_ARGB32);
    // The values are premultiplied: red 0x40 at alpha 0x80 is stored as about 0x7F or 0x80 in the
    // straight-alpha output. Reading it back multiplies by alpha again, and the two roundings are
    // why red may differ by one. The opaque green pixel needs no scaling and has to match exactly.
    Fill(a, {0x80400000u, 0xFF00FF00u, 0u});
    IUnknown* ins[1] = {a.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(t->Setup(ins, 1, outs, 1, 0), S_OK);
    ASSERT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    const auto px = Pixels(out);  // read back premultiplied
    EXPECT_NEAR(static_cast<int>((px[0] >> 16) & 255), 0x40, 1);
    EXPECT_EQ(px[1], 0xFF00FF00u);
}

struct Hard {
    const char* name;
    const char* prop;
    double value;
};

// With no softness, half-way wipes split the picture exactly.
TEST(Wipes, HardEdgedHalfWayWipesSplitThePicture) {
    // Both sizes divide by four, so the expected edges at 8, at 4, and at 4 and 12 fall between
    // pixels and no pixel is partly covered.
    const LONG w = 16, h = 8;
    CComPtr<IDXSurface> a = NewSurface(w, h), b = NewSurface(w, h), out = NewSurface(w, h);
    FillColor(a, 0xFF000000u);
    FillColor(b, 0xFFFFFFFFu);
    // isB says which pixels must show the second input at half progress. It is a plain function
    // pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* name;
        double direction;
        bool (*isB)(LONG x, LONG y);
    };
    const Case cases[] = {
        {"Wipe", 0, [](LONG x, LONG) { return x < 8; }},         // rightwards: the left half is B
        {"Wipe", 1, [](LONG x, LONG) { return x >= 8; }},        // leftwards
        {"Wipe", 2, [](LONG, LONG y) { return y < 4; }},         // downwards
        {"Wipe", 3, [](LONG, LONG y) { return y >= 4; }},        // upwards
        {"Slide", 0, [](LONG x, LONG) { return x >= 8; }},       // B enters from the right
        {"Slide", 3, [](LONG, LONG y) { return y < 4; }},        // from the top
        {"Barn Doors", 0, [](LONG x, LONG) { return x >= 4 && x < 12; }},
    };
    // Each case gets a fresh transform, so no property carries over, but out is shared and not
    // cleared. Every Execute therefore has to write the whole picture, or pixels of the previous
    // case would show.
    for (const Case& c : cases) {
        CComPtr<IDXTransform> t = MakeNamedTransform(c.name);
        CComPtr<IDXEffect> e;
        CComPtr<IDXTPropertyDescription> p;
        ASSERT_EQ(t.QueryInterface(IID_IDXEffect, &e), S_OK);
        ASSERT_EQ(t.QueryInterface(IID_IDXTPropertyDescription, &p), S_OK);
        ULONG index = 0;
        // Not finding the property is accepted, since a transform without softness already has a
        // hard edge. The index is looked up again for the direction below.
        if (SUCCEEDED(p->FindProperty("Softness", &index))) {
            ASSERT_EQ(p->SetProperty(index, 0), S_OK);
        }
        const char* dirName = std::string(c.name) == "Barn Doors" ? "Orientation" : "Direction";
        ASSERT_EQ(p->FindProperty(dirName, &index), S_OK) << c.name;
        ASSERT_EQ(p->SetProperty(index, c.direction), S_OK);
        IUnknown* ins[2] = {a.p(), b.p()};
        IUnknown* outs[1] = {out.p()};
        ASSERT_EQ(t->Setup(ins, 2, outs, 1, 0), S_OK);
        ASSERT_EQ(e->put_Progress(0.5f), S_OK);
        ASSERT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
        const auto px = Pixels(out);
        // The comparison is exact, so even one grey pixel along the edge fails, and the assertion
        // stops at the first wrong pixel.
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                ASSERT_EQ(px[y * w + x], c.isB(x, y) ? 0xFFFFFFFFu : 0xFF000000u)
                    << c.name << " " << c.direction << " at " << x << "," << y;
    }
}

TEST(Wipes, SoftnessMakesARampAcrossTheEdge) {
    const LONG w = 100, h = 1;
    CComPtr<IDXSurface> a = NewSurface(w, h), b = NewSurface(w, h), out = NewSurface(w, h);
    FillColor(a, 0xFF000000u);
    FillColor(b, 0xFFFFFFFFu);
    CComPtr<IDXTransform> t = MakeNamedTransform("Wipe");
    CComPtr<IDXEffect> e;
    CComPtr<IDXTPropertyDescription> p;
    t.QueryInterface(IID_IDXEffect, &e);
    t.QueryInterface(IID_IDXTPropertyDescription, &p);
    ULONG soft = 0;
    ASSERT_EQ(p->FindProperty("Softness", &soft), S_OK);
    // The edge travels to 1 + softness, so at full progress the ramp would lie at 1.0 .. 1.2, just
    // outside the picture, leaving only B.
    ASSERT_EQ(p->SetProperty(soft, 0.2), S_OK);
    IUnknown* ins[2] = {a.p(), b.p()};
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(t->Setup(ins, 2, outs, 1, 0), S_OK);
    ASSERT_EQ(e->put_Progress(0.5f), S_OK);
    ASSERT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    const auto px = Pixels(out);
    // Edge at 0.5 * 1.2 = 0.6, ramp 0.4 .. 0.6: full B left of 40, full A right of 60, falling between.
    EXPECT_EQ(px[30] & 255, 255u);
    EXPECT_EQ(px[70] & 255, 0u);
    // Starts above any byte value so that the first comparison always passes. The loop begins
    // before the ramp and ends after it, which covers both of its ends.
    int previous = 256;
    for (int x = 38; x < 63; ++x) {
        const int v = static_cast<int>(px[x] & 255);
        EXPECT_LE(v, previous) << x;
        previous = v;
    }
    // At 0.5 the ramp gives (0.6 - 0.5) / 0.2 = half of 255. It falls about 13 steps per pixel
    // over 20 pixels, so a tolerance of 8 allows for sampling half a pixel away.
    EXPECT_NEAR(static_cast<int>(px[50] & 255), 128, 8);
}

}  // namespace
