// Properties every registered 3-D transform must have, checked over the whole
// 3-D category: the description of inputs and output, bounds that contain
// the output at every progress for meshes of different sizes and places,
// generation ids, and properties and progress that refuse bad values.
#include "RmTestSupport.h"
#include "support/TransformCatalog.h"

#include "platform/rm/MeshBuilder.h"

#include <cmath>
#include <limits>
#include <set>

using namespace rmtest;

namespace {

struct ClassParam {
    CLSID clsid;
    std::string name;
};
// Googletest finds this overload through the argument's namespace and prints the class name in
// failure messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const ClassParam& p, std::ostream* os) { *os << p.name; }

// The parameter list is built while tests are being registered, before a fixture exists, so the
// classes are put in the registry here first. SetUp creates transforms by clsid without
// registering them and so depends on this call.
std::vector<ClassParam> Registered3DTransforms() {
    RMRegisterTransforms();
    std::vector<ClassParam> out;
    for (const auto& [clsid, name] : TransformsOfCategory(CATID_DX3DTransform)) out.push_back({clsid, name});
    return out;
}

// Inputs of two sizes and places, so that bounds computed from a fixed
// shape or from the origin fail somewhere.
struct InputSet {
    const char* what;
    float scale;
    D3DVECTOR offset;
    int imageWidth, imageHeight;
};
// In the second set a cube corner coordinate of 0.6 becomes 0.6 * 7 + 3 = 7.2 in x, and the cube
// spans -24.2 to -15.8 in y, so the origin lies outside its box.
const InputSet kSets[] = {{"unit meshes at the origin, square images", 1, {0, 0, 0}, 16, 16},
                          {"large meshes away from the origin, wide images", 7, {3, -20, 11}, 40, 10}};

// Scales about the origin first and shifts afterwards, so the offset is not scaled. Positions are
// overwritten in place: a second call on the same mesh would compound the two, which is why
// Connect builds new meshes for each call.
void Place(IDirect3DRMMeshBuilder3* m, const InputSet& set) {
    for (int i = 0; i < m->GetVertexCount(); ++i) {
        D3DVECTOR p;
        m->GetVertex(static_cast<DWORD>(i), &p);
        m->SetVertex(static_cast<DWORD>(i), p.x * set.scale + set.offset.x, p.y * set.scale + set.offset.y,
                     p.z * set.scale + set.offset.z);
    }
}

// Holds one transform and one output mesh, made anew for each test. SetUp learns the input layout
// from the transform itself, Connect builds matching inputs from it, and ExpectContained runs the
// transform and compares.
class MeshTransformInvariants : public ::testing::TestWithParam<ClassParam> {
protected:
    void SetUp() override {
        rm = RetainedMode();
        CComPtr<IDXTransformFactory> factory;
        ASSERT_EQ(DXCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IDXTransformFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
        HRESULT hr = factory->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, GetParam().clsid,
                                              IID_IDXTransform, reinterpret_cast<void**>(&transform));
        ASSERT_EQ(hr, S_OK) << Hr(hr);
        ASSERT_EQ(transform.QueryInterface(IID_IDXEffect, &effect), S_OK);
        ASSERT_EQ(transform.QueryInterface(IID_IDXTPropertyDescription, &props), S_OK);
        // Probes three indices, one more than the two inputs the tests allow, so that a third
        // input shows up in meshInput and fails the size check instead of going unseen.
        for (ULONG i = 0; i < 3; ++i) {
            DWORD flags = 0;
            GUID ids[10];
            // The count goes in as the capacity of ids and comes back as the number of ids
            // written, so it has to be reset on each round.
            ULONG count = 10;
            hr = transform->GetInOutInfo(FALSE, i, &flags, ids, &count, nullptr);
            ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << Hr(hr);
            // S_FALSE marks the first index past the last input. It is a success code, so testing
            // with FAILED would miss it.
            if (hr == S_FALSE) break;
            ASSERT_EQ(count, 1u);
            ASSERT_TRUE(ids[0] == IID_IDirect3DRMMeshBuilder3 || ids[0] == IID_IDXSurface);
            meshInput.push_back(ids[0] == IID_IDirect3DRMMeshBuilder3);
            // This number is later passed to Connect as a count of leading inputs, which only
            // works if optional inputs come after the required ones.
            if (!(flags & DXINOUTF_OPTIONAL)) ++required;
        }
        ASSERT_EQ(rm->CreateMeshBuilder(&out), S_OK);
    }

    // Connects the first count inputs, each of the kind recorded in meshInput; count must not
    // exceed its size, as the index is unchecked. A generator is connected with count 0, where
    // raw.data() may be null.
    HRESULT Connect(const InputSet& set, ULONG count) {
        inputs.clear();
        for (ULONG i = 0; i < count; ++i) {
            if (meshInput[i]) {
                CComPtr<IDirect3DRMMeshBuilder3> m;
                rm->CreateMeshBuilder(&m);
                // A torus of 162 vertices and a cube of 24 give a transform with two meshes inputs
                // that differ in both vertex and face count, so code that assumes equal counts is
                // exercised.
                if (i == 0) AddTorus(m, 1, 0.35f, 18, 9);
                else AddCube(m, 0.6f);
                Place(m, set);
                inputs.emplace_back(m.p());
            } else {
                CComPtr<IDXSurface> s =
                    Checker(set.imageWidth, set.imageHeight, 3, i ? 0xFF20E020u : 0xFFE02020u, 0xFF000000u | (i ? 0x202020u : 0xF0F0F0u));
                inputs.emplace_back(s.p());
            }
        }
        // Setup wants an array of plain pointers. These own nothing; the references stay in the
        // member inputs, which keeps the objects alive after this function returns.
        std::vector<IUnknown*> raw;
        for (auto& p : inputs) raw.push_back(p.p());
        IUnknown* outs[1] = {out.p()};
        return transform->Setup(raw.data(), count, outs, 1, 0);
    }

    // Executes at progress p and checks the output against the bounds.
    void ExpectContained(float p, const std::string& what) {
        // The ASSERT macros return from this helper only, so after a fatal failure the calling
        // test still goes on to its next progress value.
        ASSERT_EQ(effect->put_Progress(p), S_OK);
        DXBNDS b;
        // Asked for before Execute at the same progress, so the bounds are a prediction and cannot
        // be read off the finished mesh. The null pointer and count 0 refer to the inputs already
        // connected.
        ASSERT_EQ(transform->MapBoundsIn2Out(nullptr, 0, 0, &b), S_OK);
        // Only continuous bounds use the member u.C read below; discrete bounds keep their values
        // in another member of the union.
        ASSERT_EQ(b.eType, DXBT_CONTINUOUS);
        const HRESULT hr = transform->Execute(nullptr, nullptr, nullptr);
        ASSERT_EQ(hr, S_OK) << Hr(hr) << " " << what;
        D3DRMBOX box;
        // The box must exist at each tested progress, so a transform may not leave the mesh empty
        // even at 0 or 1.
        ASSERT_EQ(out->GetBox(&box), S_OK) << what << ": no output at progress " << p;
        // The comparisons have no tolerance: touching the bound passes, but a vertex one rounding
        // step outside fails. Bounds must therefore allow for float rounding in the transform.
        EXPECT_GE(box.min.x, b.u.C[DXB_X].Min) << what << " at " << p;
        EXPECT_GE(box.min.y, b.u.C[DXB_Y].Min) << what << " at " << p;
        EXPECT_GE(box.min.z, b.u.C[DXB_Z].Min) << what << " at " << p;
        EXPECT_LE(box.max.x, b.u.C[DXB_X].Max) << what << " at " << p;
        EXPECT_LE(box.max.y, b.u.C[DXB_Y].Max) << what << " at " << p;
        EXPECT_LE(box.max.z, b.u.C[DXB_Z].Max) << what << " at " << p;
        ExpectConsistent(rm::MeshFrom(out)->Data(), what);
    }

    // Checks the arrays behind the interface against each other, since a bad index can still give
    // a plausible box. The last entry of faceStart closes the corner list: two quads have 8
    // corners, so it must be 8. Calling back() needs faceStart to have at least one entry.
    static void ExpectConsistent(const rm::MeshData& m, const std::string& what) {
        ASSERT_EQ(m.faceStart.back(), m.corners.size()) << what;
        ASSERT_EQ(m.faceColor.size(), m.FaceCount()) << what;
        ASSERT_EQ(m.faceTexture.size(), m.FaceCount()) << what;
        // Texture coordinates and vertex colours are optional as a whole: either none or exactly
        // one per position, never a partial list.
        ASSERT_TRUE(m.uv.empty() || m.uv.size() == m.positions.size()) << what;
        ASSERT_TRUE(m.vertexColors.empty() || m.vertexColors.size() == m.positions.size()) << what;
        for (std::size_t f = 0; f < m.FaceCount(); ++f) ASSERT_GE(m.FaceSize(f), 3u) << what;
        for (const rm::Corner& c : m.corners) {
            ASSERT_LT(c.vertex, m.positions.size()) << what;
            // The marker for no normal is accepted before the range test. With an empty normals
            // array, each corner has to carry that marker.
            ASSERT_TRUE(c.normal == rm::kNoNormal || c.normal < m.normals.size()) << what;
        }
        for (std::uint16_t t : m.faceTexture) ASSERT_TRUE(t == rm::kNoTexture || t < m.textures.size()) << what;
        // A NaN can slip through a box built from less-than comparisons, so the coordinates are
        // tested directly.
        for (const rm::Vec3& p : m.positions) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;
    }

    // Uses EXPECT because an ASSERT cannot return from a function with a result. If the call
    // fails, the failure is recorded and the caller compares whatever id holds, initially 0.
    ULONG Generation() {
        ULONG id = 0;
        EXPECT_EQ(transform->GetGenerationId(&id), S_OK);
        return id;
    }

    CComPtr<IDirect3DRM3> rm;
    CComPtr<IDXTransform> transform;
    CComPtr<IDXEffect> effect;
    CComPtr<IDXTPropertyDescription> props;
    CComPtr<IDirect3DRMMeshBuilder3> out;
    std::vector<CComPtr<IUnknown>> inputs;
    std::vector<bool> meshInput;
    ULONG required = 0;
};

TEST_P(MeshTransformInvariants, DescribesAMeshOutputAndItsInputs) {
    GUID ids[10];
    ULONG count = 10;
    ASSERT_EQ(transform->GetInOutInfo(TRUE, 0, nullptr, ids, &count, nullptr), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], IID_IDirect3DRMMeshBuilder3) << "the workbench recognises 3-D output by this id";
    // A second output index is an error, unlike an input index past the end, which SetUp expects
    // to answer S_FALSE.
    EXPECT_EQ(transform->GetInOutInfo(TRUE, 1, nullptr, ids, &count, nullptr), E_INVALIDARG);
    EXPECT_LE(meshInput.size(), 2u);
    CComPtr<IDXTScaleOutput> scale;
    EXPECT_EQ(transform.QueryInterface(IID_IDXTScaleOutput, &scale), E_NOINTERFACE) << "a mesh has no pixel size";
}

TEST_P(MeshTransformInvariants, RefusesToRunUnconnectedOrWithWrongInputs) {
    EXPECT_EQ(transform->Execute(nullptr, nullptr, nullptr), DXTERR_UNINITIALIZED);
    // Past this point at least one input is required, so meshInput is not empty and meshInput[0]
    // below is valid.
    if (required == 0) return;  // a generator's bounds need no inputs
    DXBNDS b;
    EXPECT_TRUE(FAILED(transform->MapBoundsIn2Out(nullptr, 0, 0, &b)));
    // Each input given the other kind of object.
    std::vector<CComPtr<IUnknown>> wrong;
    for (bool mesh : meshInput) {
        if (mesh) wrong.emplace_back(Checker(4, 4, 1, 0xFFFFFFFFu, 0xFF000000u).p());
        else {
            CComPtr<IDirect3DRMMeshBuilder3> m;
            rm->CreateMeshBuilder(&m);
            wrong.emplace_back(m.p());
        }
    }
    std::vector<IUnknown*> raw;
    for (auto& p : wrong) raw.push_back(p.p());
    IUnknown* outs[1] = {out.p()};
    // The two refusals have different codes: an object of the wrong kind gives DXTERR_BAD_INPUT, a
    // null pointer in a slot gives E_INVALIDARG.
    EXPECT_EQ(transform->Setup(raw.data(), static_cast<ULONG>(raw.size()), outs, 1, 0), DXTERR_BAD_INPUT);
    std::vector<IUnknown*> missing(meshInput.size(), nullptr);
    EXPECT_EQ(transform->Setup(missing.data(), static_cast<ULONG>(missing.size()), outs, 1, 0), E_INVALIDARG);
    if (meshInput[0]) {
        // Two entries suffice because a transform has at most two inputs. If the second one takes
        // an image, the mesh there is also of the wrong kind, yet E_INVALIDARG is still expected,
        // so the check for self-input has to come first.
        IUnknown* self[2] = {out.p(), out.p()};
        EXPECT_EQ(transform->Setup(self, static_cast<ULONG>(meshInput.size()), outs, 1, 0), E_INVALIDARG)
            << "the output cannot be its own input";
    }
}

TEST_P(MeshTransformInvariants, BoundsHoldAtEveryProgressForMeshesOfAnySize) {
    for (const InputSet& set : kSets) {
        // Runs once without and once with the optional inputs; when there are none, both passes
        // are the same. Each pass executes 5 + 3 + 3 = 11 times, so two sets and two counts make
        // 44 executions per transform.
        for (ULONG n : {required, static_cast<ULONG>(meshInput.size())}) {
            ASSERT_EQ(Connect(set, n), S_OK) << set.what;
            const std::string what = GetParam().name + ", " + set.what + ", " + std::to_string(n) + " inputs";
            for (float p : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) ExpectContained(p, what);
            // The same with every property at its largest and smallest value.
            ULONG count = 0;
            props->GetPropertyCount(&count);
            // The properties move together to one end of their ranges, so combinations of one at
            // its largest and another at its smallest are not covered.
            for (bool largest : {true, false}) {
                for (ULONG i = 0; i < count; ++i) {
                    DXPROPINFO info;
                    props->GetPropertyInfo(i, &info);
                    ASSERT_EQ(props->SetProperty(i, largest ? info.maximum : info.minimum), S_OK);
                }
                for (float p : {0.0f, 0.5f, 1.0f}) ExpectContained(p, what + (largest ? ", largest" : ", smallest") + " properties");
            }
            // The same transform serves the next pass, whose first five runs are meant to use
            // default values, so the extremes must be undone here.
            for (ULONG i = 0; i < count; ++i) {
                DXPROPINFO info;
                props->GetPropertyInfo(i, &info);
                props->SetProperty(i, info.defaultValue);
            }
        }
    }
}

// After an expected change the id is read again into g, so each comparison covers one step only.
// The first step needs a starting progress other than 0.5, or nothing would change.
TEST_P(MeshTransformInvariants, GenerationChangesExactlyWithWhatChangesTheOutput) {
    ASSERT_EQ(Connect(kSets[0], static_cast<ULONG>(meshInput.size())), S_OK);
    ULONG g = Generation();
    ASSERT_EQ(effect->put_Progress(0.5f), S_OK);
    EXPECT_NE(Generation(), g) << "new progress";
    g = Generation();
    ASSERT_EQ(effect->put_Progress(0.5f), S_OK);
    EXPECT_EQ(Generation(), g) << "same progress again";
    ASSERT_EQ(effect->put_Duration(3.0f), S_OK);
    EXPECT_EQ(Generation(), g) << "the duration only paces an animation";
    ASSERT_EQ(transform->Execute(nullptr, nullptr, nullptr), S_OK);
    DXBNDS b;
    ASSERT_EQ(transform->MapBoundsIn2Out(nullptr, 0, 0, &b), S_OK);
    EXPECT_EQ(Generation(), g) << "running and asking change nothing";
    ULONG count = 0;
    props->GetPropertyCount(&count);
    if (count) {
        DXPROPINFO info;
        props->GetPropertyInfo(0, &info);
        // Counts as a change only if property 0 does not already stand at its maximum by default.
        ASSERT_EQ(props->SetProperty(0, info.maximum), S_OK);
        EXPECT_NE(Generation(), g) << "new property value";
        g = Generation();
    }
    // A generator has no inputs to replace, but the id must differ for it too, so calling Setup
    // again counts as a change by itself.
    ASSERT_EQ(Connect(kSets[1], static_cast<ULONG>(meshInput.size())), S_OK);
    EXPECT_NE(Generation(), g) << "new inputs";
}

TEST_P(MeshTransformInvariants, PropertiesAndProgressRefuseBadValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a check written as p < 0 || p > 1 would let it in; it
    // needs a test of its own.
    for (float p : {-0.01f, 1.01f, nan}) EXPECT_EQ(effect->put_Progress(p), E_INVALIDARG) << p;
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), nan})
        EXPECT_EQ(effect->put_Duration(d), E_INVALIDARG) << d;
    ULONG count = 0;
    ASSERT_EQ(props->GetPropertyCount(&count), S_OK);
    for (ULONG i = 0; i < count; ++i) {
        DXPROPINFO info;
        ASSERT_EQ(props->GetPropertyInfo(i, &info), S_OK);
        ASSERT_NE(info.name, nullptr);
        // Starts at an unlikely index, so a FindProperty that succeeds without writing a result is
        // not taken for index 0.
        ULONG found = 99;
        EXPECT_EQ(props->FindProperty(info.name, &found), S_OK);
        EXPECT_EQ(found, i);
        EXPECT_GE(info.defaultValue, info.minimum);
        EXPECT_LE(info.defaultValue, info.maximum);
        const ULONG g = Generation();
        EXPECT_EQ(props->SetProperty(i, info.maximum + 1), E_INVALIDARG) << info.name;
        EXPECT_EQ(props->SetProperty(i, info.minimum - 1), E_INVALIDARG) << info.name;
        EXPECT_EQ(props->SetProperty(i, std::nan("")), E_INVALIDARG) << info.name;
        // With whole bounds of 1 and 8, 1.5 lies inside the range and can be refused only for its
        // fraction. If both bounds were equal, 0.5 more would be out of range and prove nothing.
        if (info.type != DXPROP_FLOAT && info.maximum > info.minimum) {
            EXPECT_EQ(props->SetProperty(i, info.minimum + 0.5), E_INVALIDARG) << info.name << " takes whole numbers";
        }
        EXPECT_EQ(Generation(), g) << "a refused value changes nothing";
        double v = -1;
        ASSERT_EQ(props->GetProperty(i, &v), S_OK);
        // Nothing in this test sets a valid value, so the property must still hold its default
        // after the refusals.
        EXPECT_EQ(v, info.defaultValue);
    }
    EXPECT_EQ(props->SetProperty(count, 0), E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(All, MeshTransformInvariants, ::testing::ValuesIn(Registered3DTransforms()),
                         [](const ::testing::TestParamInfo<ClassParam>& test) {
                             std::string s;
                             for (char c : test.param.name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return s;
                         });

TEST(MeshTransformRegistry, TheCategoryHoldsEveryNamedTransform) {
    std::set<std::string> names;
    for (const auto& c : Registered3DTransforms()) names.insert(c.name);
    for (const char* want :
         {"Explode", "Twist", "Mesh Ripple", "Melt", "Spin", "Height Field", "Image Cube", "Morph", "Shape"})
        EXPECT_TRUE(names.count(want)) << want;
    // The transform page lists both categories in one list and finds the
    // class by its name: no 3-D name may repeat a 2-D one.
    const auto images = TransformsOfCategory(CATID_DXImageTransform);
    ASSERT_FALSE(images.empty());
    for (const auto& [id, n] : images) EXPECT_FALSE(names.count(n)) << n;
}

}  // namespace
