// Reference pictures of a handful of transforms at progress 0, 0.5 and 1.
// The references were made once by this test with POMREL_REGENERATE_GOLDEN=1
// and checked by eye; a later change that moves any channel by more than one
// step fails here.
#include "DxTestSupport.h"

#include <QDir>
#include <QImage>

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace dxtest;

namespace {

// The stored references have this size too, so changing either number means making all of them
// again.
constexpr LONG kW = 32;
constexpr LONG kH = 24;

// Unset, empty and "0" mean no; any other text, even "false", means yes.
bool Regenerating() {
    const char* v = std::getenv("POMREL_REGENERATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

// "Circle Iris" at 0.5 becomes circle-iris-50.png. Names that differ only in case or punctuation
// would share a file.
QString GoldenPath(const std::string& name, float progress) {
    std::string file;
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    file += "-" + std::to_string(static_cast<int>(progress * 100)) + ".png";
    return QDir(POMREL_DX_GOLDEN_DIR).filePath(QString::fromStdString(file));
}

std::vector<std::uint32_t> Render(const std::string& name, float progress) {
    CComPtr<IDXTransform> t = MakeNamedTransform(name);
    if (!t) return {};
    CComPtr<IDXSurface> a = NewSurface(kW, kH), b = NewSurface(kW, kH), out = NewSurface(kW, kH);
    // Seeds 0 and 3 reverse both red and green, so the two inputs run in opposite directions:
    // their top left pixels are 0xFF000000 and 0xFFFFFF00.
    Fill(a, Pattern(kW, kH, 0));
    Fill(b, Pattern(kW, kH, 3));
    // Counts the inputs the transform accepts by asking for each index until one is refused, at
    // most two, because Setup below is given exactly that many.
    ULONG inputs = 0;
    while (inputs < 2 && t->GetInOutInfo(FALSE, inputs, nullptr, nullptr, nullptr, nullptr) == S_OK) ++inputs;
    IUnknown* ins[2] = {a.p(), b.p()};
    IUnknown* outs[1] = {out.p()};
    EXPECT_EQ(t->Setup(ins, inputs, outs, 1, 0), S_OK);
    CComPtr<IDXEffect> effect;
    t.QueryInterface(IID_IDXEffect, &effect);
    EXPECT_EQ(effect->put_Progress(progress), S_OK);
    EXPECT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    return Pixels(out);
}

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, MatchesTheReferenceWithinOneStep) {
    for (float progress : {0.0f, 0.5f, 1.0f}) {
        const auto px = Render(GetParam(), progress);
        // Render returns no pixels for an unknown transform; stopping here keeps the loops below
        // from indexing an empty vector.
        ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH));
        const QString path = GoldenPath(GetParam(), progress);
        if (Regenerating()) {
            QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
            // Copied row by row because QImage decides where each scan line starts.
            for (LONG y = 0; y < kH; ++y) std::memcpy(img.scanLine(y), px.data() + y * kW, kW * 4);
            ASSERT_TRUE(img.save(path, "PNG")) << path.toStdString();
            continue;
        }
        QImage ref(path);
        ASSERT_FALSE(ref.isNull()) << "missing reference " << path.toStdString()
                                   << " (run with POMREL_REGENERATE_GOLDEN=1 to make it)";
        // PNG stores straight alpha, and the loaded format can vary, so the reference is brought
        // back to the premultiplied layout of px before raw words are compared.
        ref = ref.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(ref.width(), kW);
        ASSERT_EQ(ref.height(), kH);
        // Keeps the largest difference and the first pixel that has it, so a bad picture gives one
        // message instead of up to 768.
        int worst = 0;
        LONG wx = 0, wy = 0;
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(ref.constScanLine(y))[x];
                const std::uint32_t got = px[y * kW + x];
                // Shifts 0, 8, 16 and 24 cover blue, green, red and alpha.
                for (int s = 0; s < 32; s += 8) {
                    const int d = std::abs(static_cast<int>((want >> s) & 255) - static_cast<int>((got >> s) & 255));
                    if (d > worst) worst = d, wx = x, wy = y;
                }
            }
        EXPECT_LE(worst, 1) << GetParam() << " at progress " << progress << ": off by " << worst << " at (" << wx
                            << "," << wy << ")";
    }
}

// A name added here has to be a 2-D transform that offers IDXEffect, and needs its three reference
// pictures made first.
const char* const kGoldenTransforms[] = {"Crossfade",    "Wipe",  "Circle Iris", "Clock Wipe", "Blinds",
                                         "Checkerboard", "Slide", "Push",        "Blur",       "Wave",
                                         "Gradient",     "Random Dissolve", "Emboss", "Zoom In"};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique:
// "Circle Iris" becomes Circle_Iris.
std::string GoldenName(const ::testing::TestParamInfo<const char*>& info) {
    std::string s;
    for (const char* c = info.param; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Transforms, Golden, ::testing::ValuesIn(kGoldenTransforms), GoldenName);

}  // namespace
