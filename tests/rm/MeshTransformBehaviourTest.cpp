// What each 3-D transform does, at the ends of its progress and in between:
// one row per transform with the check that tells it works.
#include "RmTestSupport.h"

#include "platform/rm/MeshTransform.h"
#include "support/TransformCatalog.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace rmtest;

namespace {

struct TransformRun {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDXTransform> transform;
    CComPtr<IDirect3DRMMeshBuilder3> out, meshA, meshB;
    CComPtr<IDXSurface> imageA, imageB;

    explicit TransformRun(const std::string& name) {
        RMRegisterTransforms();
        const CLSID id = TransformNamed(CATID_DX3DTransform, name);
        EXPECT_EQ(DXCreateInstance(id, nullptr, CLSCTX_INPROC, IID_IDXTransform, reinterpret_cast<void**>(&transform)),
                  S_OK)
            << name;
        rm->CreateMeshBuilder(&out);
        rm->CreateMeshBuilder(&meshA);
        rm->CreateMeshBuilder(&meshB);
        AddTorus(meshA, 1, 0.3f, 16, 8);
        AddCube(meshB, 0.5f);
        // A bright left half and a dark right half.
        imageA = Checker(8, 8, 4, 0xFFFFFFFFu, 0xFF000000u);
        imageB = Checker(8, 8, 8, 0xFF00FF00u, 0xFF00FF00u);
        std::vector<IUnknown*> ins;
        for (ULONG i = 0; i < 2; ++i) {
            GUID ids[1];
            ULONG count = 1;
            if (transform->GetInOutInfo(FALSE, i, nullptr, ids, &count, nullptr) != S_OK) break;
            if (ids[0] == IID_IDXSurface) ins.push_back(i ? imageB.p() : imageA.p());
            else ins.push_back(i ? static_cast<IUnknown*>(meshB.p()) : meshA.p());
        }
        IUnknown* outs[1] = {out.p()};
        EXPECT_EQ(transform->Setup(ins.data(), static_cast<ULONG>(ins.size()), outs, 1, 0), S_OK);
    }
    const rm::MeshData& At(float p) {
        CComPtr<IDXEffect> effect;
        transform.QueryInterface(IID_IDXEffect, &effect);
        EXPECT_EQ(effect->put_Progress(p), S_OK);
        EXPECT_EQ(transform->Execute(nullptr, nullptr, nullptr), S_OK);
        return rm::MeshFrom(out)->Data();
    }
    void Set(const char* property, double value) {
        CComPtr<IDXTPropertyDescription> props;
        transform.QueryInterface(IID_IDXTPropertyDescription, &props);
        ULONG i = 0;
        ASSERT_EQ(props->FindProperty(property, &i), S_OK) << property;
        ASSERT_EQ(props->SetProperty(i, value), S_OK);
    }
    const rm::MeshData& A() { return rm::MeshFrom(meshA)->Data(); }
    const rm::MeshData& B() { return rm::MeshFrom(meshB)->Data(); }
};

// Vertices are compared pairwise by index. Meshes of different size give infinity, which fails any
// upper bound and avoids reading past the shorter list.
float Farthest(const std::vector<rm::Vec3>& a, const std::vector<rm::Vec3>& b) {
    if (a.size() != b.size()) return INFINITY;
    float d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, rm::Length(a[i] - b[i]));
    return d;
}

// Positions of each face's corners in order: Explode gives faces their own vertices.
std::vector<rm::Vec3> CornerPositions(const rm::MeshData& m) {
    // A shared vertex is repeated for each corner that uses it, so a mesh with shared vertices and
    // one with split vertices give lists that can be compared.
    std::vector<rm::Vec3> out;
    for (const rm::Corner& c : m.corners) out.push_back(m.positions[c.vertex]);
    return out;
}

struct Behaviour {
    const char* name;
    std::function<void(TransformRun&)> check;
};

const Behaviour kBehaviours[] = {
    {"Twist",
     [](TransformRun& r) {
         EXPECT_LT(Farthest(r.At(0).positions, r.A().positions), 1e-6f) << "progress 0 is the mesh itself";
         const auto& twisted = r.At(1);
         // The lowest points stay, the highest turn by the whole angle (180 degrees).
         const D3DRMBOX box = rm::BoxOf(r.A());
         for (std::size_t i = 0; i < twisted.positions.size(); ++i) {
             const rm::Vec3 a = r.A().positions[i], t = twisted.positions[i];
             // Exact comparison works because the box limits are taken from these same
             // coordinates.
             if (a.y == box.min.y) {
                 EXPECT_LT(rm::Length(a - t), 1e-5f);
             }
             if (a.y == box.max.y) {
                 // Half a turn about the y axis takes (x, z) to (-x, -z).
                 EXPECT_NEAR(t.x, -a.x, 1e-4f);
             }
         }
     }},
    {"Spin",
     [](TransformRun& r) {
         // The end of the progress is a full turn, so the mesh must look as it did at the start.
         EXPECT_LT(Farthest(r.At(1).positions, r.A().positions), 1e-4f) << "one whole turn";
         const auto& half = r.At(0.5f);
         EXPECT_NEAR(half.positions[0].x, -r.A().positions[0].x, 1e-4f);
     }},
    {"Mesh Ripple",
     [](TransformRun& r) {
         EXPECT_LT(Farthest(r.At(0).positions, r.A().positions), 1e-6f);
         EXPECT_LT(Farthest(r.At(1).positions, r.A().positions), 1e-4f) << "the waves have settled";
         const auto& mid = r.At(0.5f);
         float moved = 0;
         for (std::size_t i = 0; i < mid.positions.size(); ++i) {
             // Exact equality is meant: x has to pass through untouched, not merely stay close.
             EXPECT_EQ(mid.positions[i].x, r.A().positions[i].x) << "waves move points up and down only";
             moved = std::max(moved, std::fabs(mid.positions[i].y - r.A().positions[i].y));
         }
         // Without a lower bound, a transform that only copied its input would pass all the checks
         // above.
         EXPECT_GT(moved, 0.05f);
     }},
    {"Melt",
     [](TransformRun& r) {
         EXPECT_LT(Farthest(r.At(0).positions, r.A().positions), 1e-6f);
         // The boxes are values, so they remain valid whatever happens to the output mesh later.
         const D3DRMBOX before = rm::BoxOf(r.A()), after = rm::BoxOf(r.At(1));
         EXPECT_LT(after.max.y - after.min.y, (before.max.y - before.min.y) * 0.2f) << "flattened";
         EXPECT_GT(after.max.x - after.min.x, before.max.x - before.min.x) << "spread out";
         EXPECT_FLOAT_EQ(after.min.y, before.min.y) << "it stays on the floor";
     }},
    {"Explode",
     [](TransformRun& r) {
         // Vertices are numbered differently once faces are split, so the comparison goes corner
         // by corner.
         EXPECT_LT(Farthest(CornerPositions(r.At(0)), CornerPositions(r.A())), 1e-5f);
         const auto& far = r.At(1);
         EXPECT_EQ(far.FaceCount(), r.A().FaceCount());
         // With no vertex shared between faces, there are as many vertices as corners.
         EXPECT_EQ(far.positions.size(), r.A().corners.size()) << "every face on its own";
         const D3DRMBOX before = rm::BoxOf(r.A()), after = rm::BoxOf(far);
         EXPECT_GT(after.max.x - after.min.x, 2 * (before.max.x - before.min.x)) << "flown apart";
     }},
    {"Morph",
     [](TransformRun& r) {
         const auto& start = r.At(0);
         // Farthest also demands equal vertex counts, so B must be absent from the output here and
         // not just invisible.
         EXPECT_LT(Farthest(start.positions, r.A().positions), 1e-6f) << "only A at the start";
         const auto& end = r.At(1);
         EXPECT_LT(Farthest(end.positions, r.B().positions), 1e-6f) << "only B at the end";
         const auto& mid = r.At(0.5f);
         // Halfway, the output holds both meshes together.
         EXPECT_EQ(mid.positions.size(), r.A().positions.size() + r.B().positions.size());
         // The top byte is alpha: half of 255 is 127.5, rounded up to 128.
         EXPECT_EQ(mid.faceColor.front() >> 24, 128u) << "both half faded";
     }},
    {"Height Field",
     [](TransformRun& r) {
         for (const auto& p : r.At(0).positions) EXPECT_EQ(p.z, 0) << "flat at the start";
         r.Set("Cells", 8);
         r.Set("Height", 1);
         const auto& relief = r.At(1);
         // 8 cells a side have 9 lines of vertices each way, so 9 * 9 = 81, and the vertex at a
         // row and column has index row * 9 + column.
         ASSERT_EQ(relief.positions.size(), 81u);
         // Bright cells rise to the full height, dark cells stay down.
         EXPECT_NEAR(relief.positions[1 * 9 + 1].z, 1.0f, 1e-5f);
         // Column 6 lies beyond the middle column 4, over the dark half, while column 1 above lies
         // over the bright one.
         EXPECT_NEAR(relief.positions[1 * 9 + 6].z, 0.0f, 1e-5f);
         ASSERT_EQ(relief.textures.size(), 1u) << "the picture lies on the relief";
     }},
    {"Image Cube",
     [](TransformRun& r) {
         // The side facing the viewer (+z) shows A at 0 and B at 1.
         auto front = [](const rm::MeshData& m) {
             for (std::size_t f = 0; f < m.FaceCount(); ++f) {
                 const rm::Vec3 n = rm::FaceNormal(m, f);
                 // A normal with z above 0.99 is within about 8 degrees of facing the viewer. The
                 // texture index is returned as a plain number, so it survives the next At.
                 if (n.z > 0.99f) return static_cast<int>(m.faceTexture[f]);
             }
             return -1;
         };
         const int a = front(r.At(0)), b = front(r.At(1));
         // -1 means that no side faces the viewer squarely.
         ASSERT_GE(a, 0);
         ASSERT_GE(b, 0);
         EXPECT_NE(a, b);
     }},
    {"Shape",
     [](TransformRun& r) {
         // This is a copy and not a reference, because the At(1) on the next line rebuilds the
         // mesh it came from.
         const auto start = r.At(0).positions;
         EXPECT_LT(Farthest(r.At(1).positions, start), 1e-4f) << "one whole turn";
         for (double shape : {0, 1, 2, 3}) {
             r.Set("Shape", shape);
             const auto& m = r.At(0.3f);
             EXPECT_GT(m.FaceCount(), 10u);
             const rm::Vec3 n = rm::FaceNormal(m, 0);
             const rm::Vec3 centre = m.positions[m.corners[0].vertex];
             // The shapes lie around the origin, so the vector to a corner points outward, and the
             // face normal must not point against it.
             EXPECT_GE(rm::Dot(n, centre), 0) << "shape " << shape << ": faces wound outward";
         }
     }},
};

class MeshTransformBehaviour : public ::testing::TestWithParam<Behaviour> {};

// A new TransformRun per row means that properties set by one check cannot reach another.
TEST_P(MeshTransformBehaviour, DoesWhatItsNameSays) {
    TransformRun run(GetParam().name);
    ASSERT_TRUE(run.transform);
    GetParam().check(run);
}

INSTANTIATE_TEST_SUITE_P(All, MeshTransformBehaviour, ::testing::ValuesIn(kBehaviours),
                         [](const ::testing::TestParamInfo<Behaviour>& test) {
                             std::string s;
                             for (const char* c = test.param.name; *c; ++c)
                                 s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return s;
                         });

}  // namespace
