// Parsed `.x` records become engine objects: each top-level mesh a mesh
// builder, each top-level frame a frame (so a caller that wants meshes only
// can refuse it), frames flattened with their matrices when a mesh builder
// loads a file. Records are built here; the files at the end go through the
// reader as well.
#include "RmTestSupport.h"

#include "platform/rm/XLoad.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace rmtest;
namespace xf = platform::xfile;

namespace {

// Mesh and frame records go down two paths: DeliverObjects turns top-level records into engine
// objects and passes them to a callback, while FlattenDocument merges the whole document into one
// mesh builder. Small helpers build the records in memory, and Collect notes what arrives in a
// Delivered passed through the callback's untyped argument. The last tests write text files and
// run both paths through the interface's Load calls.
xf::Mesh Triangle(const std::string& name, float dx) {
    xf::Mesh m;
    m.name = name;
    m.positions = {{dx, 0, 0}, {dx + 1, 0, 0}, {dx, 1, 0}};
    m.faces = {{0, 1, 2}};
    return m;
}

// One face that uses the optional parts of a record. The normal has length 2 so that normalising
// shows, its one entry is shared by the four corners, and the material's alpha of 0.5 must turn up
// in the face colour.
xf::Mesh Quad() {
    xf::Mesh m;
    m.name = "quad";
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.faces = {{0, 1, 2, 3}};
    m.normals = {{0, 0, 2}};
    m.faceNormals = {{0, 0, 0, 0}};
    m.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    xf::Material red;
    red.faceColor = {1, 0, 0, 0.5f};
    m.materials = {red};
    m.faceMaterials = {0};
    return m;
}

xf::Object MeshObject(xf::Mesh m) {
    xf::Object o;
    o.kind = xf::Object::Kind::Mesh;
    o.mesh = std::move(m);
    return o;
}

// The mesh sits one level down, in a child frame, so its place is right only if both matrices are
// applied. Entries 12 and 13 of a matrix are its x and y translation: a point at the origin ends
// at (tx, 2, 0).
xf::Object FrameObject(const std::string& name, xf::Mesh inside, float tx) {
    xf::Object o;
    o.kind = xf::Object::Kind::Frame;
    o.frame.name = name;
    o.frame.transform[12] = tx;
    xf::Frame child;
    child.name = name + "-child";
    child.transform[13] = 2;  // one level further down, two units up
    child.meshes.push_back(std::move(inside));
    o.frame.children.push_back(std::move(child));
    return o;
}

// The three lists run in parallel, with one entry per callback in order of delivery. A frame has
// no vertices to count and is noted as -1.
struct Delivered {
    std::vector<std::string> kinds;  // "mesh" or "frame", as the object answers
    std::vector<std::string> names;
    std::vector<int> vertexCounts;
};

// The object is asked for the mesh builder interface to learn what it really is, and the answer
// must agree with the kind the loader announced. The reference gained by that query belongs to the
// smart pointer and is separate from the one released at the end.
void Collect(IDirect3DRMObject* object, REFIID kind, void* arg) {
    auto* d = static_cast<Delivered*>(arg);
    CComPtr<IDirect3DRMMeshBuilder3> mesh;
    const bool isMesh = SUCCEEDED(object->QueryInterface(IID_IDirect3DRMMeshBuilder3, reinterpret_cast<void**>(&mesh)));
    EXPECT_EQ(isMesh, kind == IID_IDirect3DRMMeshBuilder3);
    d->kinds.push_back(isMesh ? "mesh" : "frame");
    std::string name;
    object->GetName(&name);
    d->names.push_back(name);
    d->vertexCounts.push_back(isMesh ? mesh->GetVertexCount() : -1);
    object->Release();  // the callback owns what it is handed
}

TEST(MeshLoad, EachTopLevelObjectReachesTheCallbackAsWhatItIs) {
    xf::Document doc;
    doc.objects = {MeshObject(Triangle("first", 0)), FrameObject("holder", Triangle("inner", 0), 0),
                   MeshObject(Quad())};
    Delivered d;
    // An empty name and an empty list of kinds put no limit on what is delivered.
    ASSERT_EQ(rm::DeliverObjects(doc, "", nullptr, 0, Collect, &d, nullptr, true), S_OK);
    EXPECT_EQ(d.kinds, (std::vector<std::string>{"mesh", "frame", "mesh"}));
    EXPECT_EQ(d.names, (std::vector<std::string>{"first", "holder", "quad"}));
    EXPECT_EQ(d.vertexCounts, (std::vector<int>{3, -1, 4}));
}

TEST(MeshLoad, NameAndKindsNarrowWhatIsDelivered) {
    xf::Document doc;
    doc.objects = {MeshObject(Triangle("a", 0)), FrameObject("f", Triangle("b", 0), 0), MeshObject(Triangle("c", 0))};
    Delivered byName;
    ASSERT_EQ(rm::DeliverObjects(doc, "c", nullptr, 0, Collect, &byName, nullptr, true), S_OK);
    EXPECT_EQ(byName.names, (std::vector<std::string>{"c"}));
    Delivered frames;
    // The filter is a list of interface ids, so asking for frames leaves out both meshes.
    const IID* kinds[] = {&IID_IDirect3DRMFrame3};
    ASSERT_EQ(rm::DeliverObjects(doc, "", kinds, 1, Collect, &frames, nullptr, true), S_OK);
    EXPECT_EQ(frames.kinds, (std::vector<std::string>{"frame"}));
    Delivered none;
    // Finding no match is reported as an error, not as a success without callbacks.
    EXPECT_EQ(rm::DeliverObjects(doc, "missing", nullptr, 0, Collect, &none, nullptr, true), D3DRMERR_NOTFOUND);
    EXPECT_TRUE(none.kinds.empty());
}

TEST(MeshLoad, AnInconsistentRecordDeliversNothing) {
    xf::Mesh broken = Triangle("broken", 0);
    // The triangle has vertices 0 to 2, so index 7 points outside it.
    broken.faces.push_back({0, 1, 7});
    xf::Document doc;
    // The good mesh stands first: a loader that handed objects over while still converting would
    // already have delivered it when the broken one fails. Everything has to be converted before
    // the first callback.
    doc.objects = {MeshObject(Triangle("good", 0)), MeshObject(broken)};
    Delivered d;
    EXPECT_EQ(rm::DeliverObjects(doc, "", nullptr, 0, Collect, &d, nullptr, true), D3DRMERR_BADFILE);
    EXPECT_TRUE(d.kinds.empty()) << "nothing is handed over from a file that failed";
}

TEST(MeshLoad, FramesKeepTheirPlacementAndJoinAParent) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMFrame3> parent;
    ASSERT_EQ(rm->CreateFrame(nullptr, &parent), S_OK);
    ASSERT_EQ(parent->SetPosition(nullptr, 0, 0, 10), S_OK);
    xf::Document doc;
    doc.objects = {FrameObject("holder", Triangle("inner", 0), 5)};
    CComPtr<rm::Frame> got;
    auto keep = [](IDirect3DRMObject* o, REFIID, void* arg) {
        // The callback gives up its own reference on the next line, so the frame has to be held by
        // another one first. Detach and Attach move the reference from FrameFrom into the caller's
        // pointer without changing the count.
        static_cast<CComPtr<rm::Frame>*>(arg)->Attach(rm::FrameFrom(o).Detach());
        o->Release();
    };
    ASSERT_EQ(rm::DeliverObjects(doc, "", nullptr, 0, keep, &got, rm::FrameFrom(parent), true), S_OK);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Parent(), rm::FrameFrom(parent).p());
    // The world place adds up along the tree: x 5 from the record's own matrix, z 10 from the
    // parent it was hung under.
    const rm::Vec3 origin = got->World().t;
    EXPECT_FLOAT_EQ(origin.x, 5);
    EXPECT_FLOAT_EQ(origin.z, 10);
    ASSERT_EQ(got->Children().size(), 1u);
    // Unlike flattening, delivery keeps the child as a frame of its own, with the mesh attached to
    // it as a visual.
    EXPECT_FLOAT_EQ(got->Children()[0]->World().t.y, 2);
    EXPECT_EQ(got->Children()[0]->Visuals().size(), 1u);
}

TEST(MeshLoad, FlatteningPlacesFrameMeshesAndKeepsMaterials) {
    xf::Document doc;
    doc.objects = {MeshObject(Quad()), FrameObject("holder", Triangle("inner", 0), 5)};
    CComPtr<rm::MeshBuilder> mb;
    ASSERT_EQ(rm::MeshBuilder::Create(&mb), S_OK);
    ASSERT_EQ(rm::FlattenDocument(doc, "", *mb), S_OK);
    const rm::MeshData& m = mb->Data();
    // The quad's four vertices come first, then the triangle's three, so the triangle starts at
    // vertex 4 and at corner 4.
    ASSERT_EQ(m.positions.size(), 7u);
    ASSERT_EQ(m.FaceCount(), 2u);
    EXPECT_EQ(m.FaceSize(0), 4u) << "faces keep their vertex count";
    // The frame's and its child's translations add up.
    EXPECT_FLOAT_EQ(m.positions[4].x, 5);
    EXPECT_FLOAT_EQ(m.positions[4].y, 2);
    // The material's red 1 and alpha 0.5 pack to 0x80FF0000, as 0.5 * 255 = 127.5 rounds up to
    // 0x80.
    EXPECT_EQ(m.faceColor[0], 0x80FF0000u) << "material colour with its alpha";
    EXPECT_EQ(m.faceColor[1], 0xFFFFFFFFu) << "no material: white";
    ASSERT_EQ(m.normals.size(), 1u);
    EXPECT_FLOAT_EQ(m.normals[0].z, 1) << "normals come out of unit length";
    EXPECT_EQ(m.corners[4].normal, rm::kNoNormal) << "faces without normals get generated ones";
    // The coordinate list must stay as long as the position list once one mesh has coordinates: 4
    // from the quad and 3 filled in for the triangle.
    ASSERT_EQ(m.uv.size(), 7u) << "coordinates filled for meshes without them";
    EXPECT_FLOAT_EQ(m.uv[2].u, 1);
}

TEST(MeshLoad, MaterialTexturesLoadOnceAndAMissingOneLeavesTheColour) {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char dir[] = "/tmp/rm-texture-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/stripes.png";
    QImage img(4, 2, QImage::Format_ARGB32);
    img.fill(QColor(255, 0, 0));
    img.setPixelColor(1, 0, QColor(0, 0, 255));
    ASSERT_TRUE(img.save(QString::fromStdString(png), "PNG"));
    xf::Mesh m = Quad();
    // The square is recut into three triangles so that each of the three materials has a face.
    m.faces = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}};
    xf::Material textured, missing;
    textured.texturePath = png;
    missing.texturePath = std::string(dir) + "/nowhere.png";
    missing.faceColor = {0, 1, 0, 1};
    // Two separate material records name the same file, so sharing has to go by path and not by
    // record.
    m.materials = {textured, textured, missing};
    m.faceMaterials = {0, 1, 2};
    // The quad's normal indices cover a single face of four corners and would not fit the three
    // triangles.
    m.faceNormals.clear();
    xf::Document doc;
    doc.objects = {MeshObject(m)};
    CComPtr<rm::MeshBuilder> mb;
    ASSERT_EQ(rm::MeshBuilder::Create(&mb), S_OK);
    ASSERT_EQ(rm::FlattenDocument(doc, "", *mb), S_OK);
    const rm::MeshData& d = mb->Data();
    ASSERT_EQ(d.textures.size(), 1u) << "one file, one texture";
    EXPECT_EQ(d.faceTexture[0], d.faceTexture[1]);
    EXPECT_EQ(d.textures[0]->Width(), 4);
    // Pixel 1 of the first row is the blue one set above, which also shows the order of the colour
    // bytes.
    EXPECT_EQ(d.textures[0]->Pixels()[1], 0xFF0000FFu);
    // A picture that cannot be found does not fail the load; the face is marked as untextured and
    // keeps its material's green.
    EXPECT_EQ(d.faceTexture[2], rm::kNoTexture);
    EXPECT_EQ(d.faceColor[2], 0xFF00FF00u);
    // The file goes first, because rmdir removes only an empty directory.
    std::remove(png.c_str());
    rmdir(dir);
}

// Real files, through the reader.
class XFileOnDisk : public ::testing::Test {
protected:
    // mkstemp creates the file under a unique name, and its descriptor is closed because the text
    // is written by name. The stream is a temporary, so it is flushed and closed at the end of its
    // statement, before a loader opens the file. The name is kept for TearDown.
    std::string Write(const std::string& text) {
        char name[] = "/tmp/rm-load-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(name) << text;
        m_files.push_back(name);
        return name;
    }
    // This runs even when an ASSERT ends the test early, so the temporary files do not pile up.
    void TearDown() override {
        for (const auto& f : m_files) std::remove(f.c_str());
    }
    std::vector<std::string> m_files;
};

// Each mesh gives its vertex count, the vertices, the face count, and per face the number of
// corners before their indices.
const char kTwoMeshes[] =
    "xof 0302txt 0032\n"
    "Mesh one { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n"
    "Mesh two { 4; 0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;; 1; 4;0,1,2,3;; }\n";

// The translation is in the last row of the matrix, which moves the triangle 3 units along x.
const char kFrameFile[] =
    "xof 0302txt 0032\n"
    "Frame holder {\n"
    "  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;; }\n"
    "  Mesh inner { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n"
    "}\n";

TEST_F(XFileOnDisk, RetainedModeLoadHandsOutMeshesAndFrames) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    Delivered two;
    // The string returned by Write lives until the whole statement ends, so the pointer from c_str
    // stays valid during the load.
    ASSERT_EQ(rm->Load(Write(kTwoMeshes).c_str(), nullptr, nullptr, 0, D3DRMLOAD_FROMFILE, Collect, &two, nullptr,
                       nullptr, nullptr),
              S_OK);
    EXPECT_EQ(two.kinds, (std::vector<std::string>{"mesh", "mesh"}));
    EXPECT_EQ(two.vertexCounts, (std::vector<int>{3, 4}));
    Delivered frame;
    ASSERT_EQ(rm->Load(Write(kFrameFile).c_str(), nullptr, nullptr, 0, D3DRMLOAD_FROMFILE, Collect, &frame, nullptr,
                       nullptr, nullptr),
              S_OK);
    // The mesh inside the frame is not delivered separately; it comes along with its frame.
    EXPECT_EQ(frame.kinds, (std::vector<std::string>{"frame"}));
}

TEST_F(XFileOnDisk, MeshBuilderLoadFlattensFramesAndKeepsItsMeshOnFailure) {
    CComPtr<IDirect3DRM3> rm = RetainedMode();
    CComPtr<IDirect3DRMMeshBuilder3> mb;
    ASSERT_EQ(rm->CreateMeshBuilder(&mb), S_OK);
    ASSERT_EQ(mb->Load(Write(kFrameFile).c_str(), nullptr, 0, nullptr, nullptr), S_OK);
    D3DRMBOX box;
    ASSERT_EQ(mb->GetBox(&box), S_OK);
    // The triangle's smallest x is 0 in the file, and 0 + 3 = 3.
    EXPECT_FLOAT_EQ(box.min.x, 3) << "placed by the frame's matrix";
    // The text breaks off inside the vertex list. An unreadable file and an absent one give the
    // same result code.
    EXPECT_EQ(mb->Load(Write("xof 0302txt 0032\nMesh broken { 3; 0.0;0.0;").c_str(), nullptr, 0, nullptr, nullptr),
              D3DRMERR_BADFILE);
    EXPECT_EQ(mb->Load("/nonexistent/file.x", nullptr, 0, nullptr, nullptr), D3DRMERR_BADFILE);
    // The three vertices are those of the first load, so new data may replace the mesh only after
    // the file has been read in full.
    EXPECT_EQ(mb->GetVertexCount(), 3) << "a failed load leaves the mesh as it was";
    Delivered none;
    EXPECT_EQ(rm->Load(Write("xof 0302bin 0032 junk").c_str(), nullptr, nullptr, 0, D3DRMLOAD_FROMFILE, Collect,
                       &none, nullptr, nullptr, nullptr),
              D3DRMERR_BADFILE);
    EXPECT_TRUE(none.kinds.empty());
}

}  // namespace
