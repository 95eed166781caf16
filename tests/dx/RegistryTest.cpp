// The transform factory, services, the categories manager and the registry.
#include "DxTestSupport.h"

#include <set>

using namespace dxtest;

namespace {

// Creates a new manager on each call, and the returned pointer owns it. Failures are recorded with
// EXPECT because the ASSERT macros return without a value and so work only in void functions.
CComPtr<ICatInformation> Categories() {
    CComPtr<ICatInformation> c;
    EXPECT_EQ(DXCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC, IID_ICatInformation,
                               reinterpret_cast<void**>(&c)),
              S_OK);
    return c;
}

// Returns the ids of one category in the enumerator's own order, which the other tests index into.
// A single Next call asks for more than the category holds, so S_FALSE is the expected answer and
// the fetched count gives the real length.
std::vector<CLSID> Enumerate(const CATID& category) {
    CComPtr<IEnumGUID> e;
    EXPECT_EQ(Categories()->EnumClassesOfCategories(1, &category, 0, nullptr, &e), S_OK);
    // The buffer must stay larger than the category. With 300 or more classes Next would fill it,
    // return S_OK and fail the expectation below.
    std::vector<CLSID> ids(300);
    ULONG fetched = 0;
    if (e) {
        EXPECT_EQ(e->Next(300, ids.data(), &fetched), S_FALSE) << "fewer than asked: S_FALSE";
    }
    // Cuts off the unfilled tail. Without an enumerator the count is still 0 and the list comes
    // back empty.
    ids.resize(fetched);
    return ids;
}

// Uniqueness is checked through the sets: insert reports false in its second member when the value
// is already there, so the failure names the repeated class itself.
TEST(Registry, ListsAtLeastSeventyNamedTwoDimensionalTransforms) {
    const auto ids = Enumerate(CATID_DXImageTransform);
    EXPECT_GE(ids.size(), 71u);  // 70 beyond the gradient
    std::set<std::string> names;
    std::set<CLSID> unique;
    CComPtr<ICatInformation> cats = Categories();
    for (const CLSID& id : ids) {
        std::string name;
        ASSERT_EQ(cats->GetClassDisplayName(id, &name), S_OK) << StringFromGUID(id);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        EXPECT_TRUE(unique.insert(id).second) << "duplicate id " << StringFromGUID(id);
    }
    std::string gradient;
    ASSERT_EQ(DXGetClassDisplayName(CLSID_DXGradient, &gradient), S_OK);
    EXPECT_EQ(StringFromGUID(CLSID_DXGradient), "{C6365470-F667-11D1-9067-00C04FD9189D}");
    EXPECT_TRUE(unique.count(CLSID_DXGradient));
    std::string none;
    // An id that was never registered is reported as an error, not as an empty name.
    EXPECT_EQ(DXGetClassDisplayName(GUID{1, 2, 3, {4}}, &none), REGDB_E_CLASSNOTREG);
}

// Follows one cursor through the calls: Next(2) leaves it at 2 and Skip(3) at 5, so the clone
// taken there must deliver all[5]. The comparison list comes from a second enumerator, so both
// must list the classes in the same order.
TEST(Registry, EnumeratorFetchesInPiecesSkipsResetsAndClones) {
    CComPtr<IEnumGUID> e;
    ASSERT_EQ(Categories()->EnumClassesOfCategories(1, &CATID_DXImageTransform, 0, nullptr, &e), S_OK);
    const auto all = Enumerate(CATID_DXImageTransform);
    GUID two[2];
    ULONG n = 0;
    ASSERT_EQ(e->Next(2, two, &n), S_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(two[1], all[1]);
    ASSERT_EQ(e->Skip(3), S_OK);
    CComPtr<IEnumGUID> copy;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    GUID one;
    // The count pointer may be null only when a single element is asked for; the last check of
    // this test covers the refusal for two.
    ASSERT_EQ(copy->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one, all[5]);
    // Reading from the clone did not move the original. Skipping past the end gives S_FALSE and
    // leaves the cursor at the end, so the next fetch finds nothing and reports 0.
    EXPECT_EQ(e->Skip(100000), S_FALSE);
    EXPECT_EQ(e->Next(1, &one, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(e->Reset(), S_OK);
    ASSERT_EQ(e->Next(1, &one, nullptr), S_OK);
    EXPECT_EQ(one, all[0]);
    EXPECT_EQ(e->Next(2, two, nullptr), E_INVALIDARG) << "more than one needs a count";
}

// A creation function that fails every time, so the class can be registered and listed but not
// created. The error code is distinctive enough to recognise when it comes back through the
// factory.
HRESULT MakeNothing(IDXTransform**) { return E_OUTOFMEMORY; }

// The class is not removed again, so the test compares counts before and after instead of
// expecting a fixed number.
TEST(Registry, ThreeDimensionalCategoryExistsAndTakesNewClasses) {
    const auto before = Enumerate(CATID_DX3DTransform);
    const CLSID id = {0x3D3D3D3D, 1, 2, {3}};
    const DXTransformClass cls{id, "Test Mesh Transform", CATID_DX3DTransform, MakeNothing};
    ASSERT_EQ(DXRegisterTransformClass(cls), S_OK);
    EXPECT_EQ(DXRegisterTransformClass(cls), S_FALSE) << "a class registers once";
    const auto after = Enumerate(CATID_DX3DTransform);
    // Exactly one more, although the class was registered twice; new classes go to the end of the
    // list.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), id);
    for (const CLSID& c : Enumerate(CATID_DXImageTransform)) EXPECT_NE(c, id) << "categories stay apart";
    // Both categories at once: any implemented category matches.
    const CATID both[2] = {CATID_DXImageTransform, CATID_DX3DTransform};
    CComPtr<IEnumGUID> e;
    ASSERT_EQ(Categories()->EnumClassesOfCategories(2, both, 0, nullptr, &e), S_OK);
    std::vector<GUID> ids(400);
    ULONG n = 0;
    e->Next(400, ids.data(), &n);
    // The sum holds only if a class is listed once for the whole query and the two categories
    // share no class.
    EXPECT_EQ(n, Enumerate(CATID_DXImageTransform).size() + after.size());
    // Creation failures of a class come back unchanged.
    CComPtr<IDXTransform> t;
    EXPECT_EQ(TransformFactory()->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, id, IID_IDXTransform,
                                                  reinterpret_cast<void**>(&t)),
              E_OUTOFMEMORY);
    // The id is already registered, yet the answer is E_INVALIDARG and not S_FALSE: the name and
    // the creation function are checked before the duplicate test.
    EXPECT_EQ(DXRegisterTransformClass({id, nullptr, CATID_DX3DTransform, MakeNothing}), E_INVALIDARG);
    EXPECT_EQ(DXRegisterTransformClass({id, "x", CATID_DX3DTransform, nullptr}), E_INVALIDARG);
}

TEST(TransformFactory, CreatesByClassIdAndRefusesWhatItCannot) {
    CComPtr<IDXTransformFactory> f = TransformFactory();
    CComPtr<IDXTransform> t;
    EXPECT_EQ(f->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, GUID{5}, IID_IDXTransform,
                                 reinterpret_cast<void**>(&t)),
              REGDB_E_CLASSNOTREG);
    // Only the address matters here. The class is valid, so the non-null argument is what causes
    // the refusal.
    int bag = 0;
    EXPECT_EQ(f->CreateTransform(nullptr, 0, nullptr, 0, &bag, nullptr, CLSID_DXGradient, IID_IDXTransform,
                                 reinterpret_cast<void**>(&t)),
              E_NOTIMPL);
    // Outputs given at creation are set up at once.
    CComPtr<IDXSurface> out = NewSurface(8, 2);
    IUnknown* outs[1] = {out.p()};
    ASSERT_EQ(f->CreateTransform(nullptr, 0, outs, 1, nullptr, nullptr, CLSID_DXGradient, IID_IDXTransform,
                                 reinterpret_cast<void**>(&t)),
              S_OK);
    // Execute works without a Setup call because the creation call already connected the output.
    // New surfaces are all zero, so an alpha of 255 can only come from the transform.
    ASSERT_EQ(t->Execute(nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Pixels(out)[0] >> 24, 255u) << "the gradient painted the output";

    CComPtr<IDXTransformFactory> again;
    // The outer object is passed just to be non-null, which is enough to have aggregation refused.
    EXPECT_EQ(DXCreateInstance(CLSID_DXTransformFactory, reinterpret_cast<IUnknown*>(f.p()), CLSCTX_INPROC,
                               IID_IDXTransformFactory, reinterpret_cast<void**>(&again)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(DXCreateInstance(GUID{6}, nullptr, CLSCTX_INPROC, IID_IUnknown, reinterpret_cast<void**>(&again)),
              REGDB_E_CLASSNOTREG);
}

TEST(TransformFactory, KeepsServicesStrongOrWeak) {
    CComPtr<IDXTransformFactory> f = TransformFactory();
    CComPtr<IDirectDrawFactory> ddf;
    ASSERT_EQ(DXCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC, IID_IDirectDrawFactory,
                               reinterpret_cast<void**>(&ddf)),
              S_OK);
    CComPtr<IDirectDraw> dd;
    ASSERT_EQ(ddf->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &dd), S_OK);
    // FALSE selects the strong reference that the count at the end of this test relies on.
    ASSERT_EQ(f->SetService(SID_SDirectDraw3, dd, FALSE), S_OK);
    EXPECT_EQ(f->SetService(SID_SDirect3DRM, nullptr, FALSE), S_OK) << "an absent 3-D object is allowed";
    CComPtr<IDirectDraw> back;
    ASSERT_EQ(f->QueryService(SID_SDirectDraw3, IID_IDirectDraw, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back.p(), dd.p());
    back.Release();
    // A service stored as null is accepted when set but cannot be queried, so callers see a
    // failure and not S_OK with a null pointer.
    EXPECT_EQ(f->QueryService(SID_SDirect3DRM, IID_IUnknown, reinterpret_cast<void**>(&back)), E_NOINTERFACE);
    // The factory's strong reference keeps the object alive.
    IDirectDraw* raw = dd.p();
    raw->AddRef();
    // One reference belongs to dd and one to the factory. AddRef raises the count to 3 and Release
    // returns 2; the pointer from QueryService was released earlier and no longer counts.
    EXPECT_EQ(raw->Release(), 2u) << "held by the test and the factory";
}

// Both interfaces must lead to one object: going to the surface factory and back has to end at the
// starting pointer.
TEST(TransformFactory, IsAlsoTheSurfaceFactory) {
    CComPtr<IDXTransformFactory> f = TransformFactory();
    CComPtr<IDXSurfaceFactory> s;
    ASSERT_EQ(f.QueryInterface(IID_IDXSurfaceFactory, &s), S_OK);
    CComPtr<IDXTransformFactory> back;
    ASSERT_EQ(s.QueryInterface(IID_IDXTransformFactory, &back), S_OK);
    EXPECT_EQ(static_cast<void*>(back.p()), static_cast<void*>(f.p()));
}

}  // namespace
