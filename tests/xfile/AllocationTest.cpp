// A count that the rest of the input cannot hold is refused before anything
// is allocated for it: a file of a few bytes announcing 2^31 vertices must
// not make the reader ask for gigabytes. Every operator new of this test
// program is counted to show it.
#include <gtest/gtest.h>

#include "platform/rm/XFile.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<std::size_t> g_requested{0};

void* Counted(std::size_t size) {
    g_requested += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

const std::string kTriangle = "xof 0303txt 0032\nMesh tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";

struct HugeCount {
    const char* list;
    std::string text;
    const char* message;
};

TEST(XFileHugeCounts, RefusedWithoutAllocating) {
    const HugeCount cases[] = {
        {"vertices", "xof 0303txt 0032\nMesh m { 2147483648; 0;0;0;; }",
         "2147483648 vertices announced, more than the rest of the file can hold (in Mesh 'm')"},
        {"faces", "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 4294967295; 3;0,1,2;; }",
         "4294967295 faces announced, more than the rest of the file can hold (in Mesh 'm')"},
        {"face vertices", "xof 0303txt 0032\nMesh tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2147483648;0,1,2;; }",
         "face 0 announces 2147483648 vertices, more than the rest of the file can hold (in Mesh 'tri')"},
        {"normals", kTriangle + "MeshNormals { 2147483648; 0;0;1;; 0; } }",
         "2147483648 normals announced, more than the rest of the file can hold (in Mesh 'tri' / MeshNormals)"},
        {"face normals", kTriangle + "MeshNormals { 1; 0;0;1;; 2147483648; 3;0,0,0;; } }",
         "2147483648 face normals announced, more than the rest of the file can hold (in Mesh 'tri' / MeshNormals)"},
        {"texture coordinates", kTriangle + "MeshTextureCoords { 2147483648; 0;0;; } }",
         "2147483648 texture coordinates announced, more than the rest of the file can hold (in Mesh 'tri' / "
         "MeshTextureCoords)"},
        {"vertex colours", kTriangle + "MeshVertexColors { 2147483648; 0; 1;1;1;1;; } }",
         "2147483648 vertex colours announced, more than the rest of the file can hold (in Mesh 'tri' / "
         "MeshVertexColors)"},
        {"face materials", kTriangle + "MeshMaterialList { 1; 2147483648; 0;; } }",
         "2147483648 face materials announced, more than the rest of the file can hold (in Mesh 'tri' / "
         "MeshMaterialList)"},
        // The material count allocates nothing; the list's contents decide.
        {"materials", kTriangle + "MeshMaterialList { 2147483648; 1; 0;; } }",
         "face 0 uses material 0, but the list holds only 0 (in Mesh 'tri' / MeshMaterialList)"},
    };
    for (const HugeCount& c : cases) {
        platform::xfile::Document document;
        platform::xfile::Error error;
        const std::size_t before = g_requested;
        EXPECT_FALSE(platform::xfile::Parse(c.text, "", document, error)) << c.list;
        const std::size_t requested = g_requested - before;
        EXPECT_EQ(error.message, c.message) << c.list;
        EXPECT_LT(requested, 64u * 1024) << c.list << ": bytes asked for while reading " << c.text.size() << " bytes";
    }
}

// A reference of three bytes copies a whole material; copies of one with a
// long texture name must not multiply a small file into gigabytes.
TEST(XFileHugeCounts, MaterialReferencesCannotMultiplyTheInput) {
    std::string text = "xof 0303txt 0032\nMaterial M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" +
                       std::string(100000, 't') + "\"; } }\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
                       "MeshMaterialList { 200000; 1; 0;;";
    for (int i = 0; i < 200000; ++i) text += "{M}";
    text += "} }";
    platform::xfile::Document document;
    platform::xfile::Error error;
    const std::size_t before = g_requested;
    EXPECT_FALSE(platform::xfile::Parse(text, "/models", document, error));
    EXPECT_EQ(error.message, "too many references to material 'M' for a file of this size (in Mesh 'm' / MeshMaterialList)");
    EXPECT_LT(g_requested - before, 64u << 20) << "for a file of " << text.size() << " bytes";
}

// The probe itself: a mesh that really holds 2000 vertices is seen asking
// for their room.
TEST(XFileHugeCounts, CounterSeesTheReadersAllocations) {
    std::string text = "xof 0303txt 0032\nMesh m { 2000;";
    for (int i = 0; i < 2000; ++i) text += " 1;2;3;,";
    text += " 0; }";
    platform::xfile::Document document;
    platform::xfile::Error error;
    const std::size_t before = g_requested;
    ASSERT_TRUE(platform::xfile::Parse(text, "", document, error)) << error.message;
    EXPECT_GE(g_requested - before, 2000u * sizeof(platform::xfile::Vec3));
}

}  // namespace
