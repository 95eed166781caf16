// Reading `.x` files from disk: textures found beside the file, the size
// bound, and files that cannot be read.
#include "DocumentChecks.h"
#include "platform/sys/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform::xfile;
namespace fs = std::filesystem;

namespace {

// Gives a test its own temporary folder, so files written through Write can be parsed from real
// paths and then thrown away. A test writes a text, hands the returned path to ParseFile, and
// checks the Document or the Error that comes back.
class XFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "pomrel-xfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // The name may carry folders, as "models/box.x" does, and ofstream does not create them.
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir;
};

TEST_F(XFileOnDisk, TexturesResolveAgainstTheFilesFolder) {
    const std::string path = Write("models/box.x",
                                   "xof 0302txt 0064\n"
                                   "Material Wood { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                   "TextureFilename { \"maps\\\\wood.png\"; } }\n"
                                   "Mesh box { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; {Wood} } }\n");
    Document document;
    Error error;
    ASSERT_TRUE(ParseFile(path, document, error)) << error.message;
    ASSERT_EQ(document.objects.size(), 1u);
    const Material& wood = document.objects[0].mesh.materials.at(0);
    EXPECT_EQ(wood.texture, "maps\\\\wood.png");
    // The file holds two backslashes between the names. The texture field keeps both as written,
    // while the resolved path treats them as one folder separator.
    EXPECT_EQ(wood.texturePath, (dir / "models" / "maps" / "wood.png").string());
}

TEST_F(XFileOnDisk, DamageIsReportedWithItsLine) {
    const std::string path = Write("bad.x", "xof 0303txt 0032\n\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,7;;\n}\n");
    Document document;
    Error error;
    ASSERT_FALSE(ParseFile(path, document, error));
    EXPECT_EQ(error.message, "face 0 refers to vertex 7, but there are only 3 vertices (in Mesh 'm')");
    EXPECT_EQ(error.line, 9u);
    EXPECT_TRUE(document.objects.empty());
}

// The user gets the message from the caller; the log keeps which file and line.
TEST_F(XFileOnDisk, RefusalIsLoggedWithFileAndLine) {
    const std::string log = (dir / "log.txt").string();
    setenv("POMREL_LOG_FILE", log.c_str(), 1);  // read when the first line is written
    const platform::LogLevel old = platform::SetLogLevel(platform::LogLevel::Warning);
    const std::string path = Write("bad.x", "xof 0303txt 0032\nMesh m {\n 1; 0;0;0;;\n 0; } }\n");
    Document document;
    Error error;
    EXPECT_FALSE(ParseFile(path, document, error));
    // Put back before the comparison, so later tests run at the level they expect.
    platform::SetLogLevel(old);
    std::ifstream in(log);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "pomrel warning xfile: " + path + ":4: unexpected '}' outside any object\n");
}

TEST_F(XFileOnDisk, FilesBeyondTheSizeBoundAreRefusedUnread) {
    // 268435456 bytes, inclusive: one byte more is refused.
    constexpr std::uintmax_t kBound = 256u << 20;
    const std::string over = Write("huge.x", "xof 0303txt 0032\n");
    fs::resize_file(over, kBound + 1);  // sparse: nothing is written
    Document document;
    Error error;
    ASSERT_FALSE(ParseFile(over, document, error));
    EXPECT_EQ(error.message, "'" + over + "' is larger than 256 MB; geometry files are read up to 256 MB");

    // At the bound the file is read: it fails on its contents, not its size.
    fs::resize_file(over, kBound);
    ASSERT_FALSE(ParseFile(over, document, error));
    EXPECT_EQ(error.message, "unexpected byte 0x00");
    // The zero bytes that pad the file begin right after the header's line end.
    EXPECT_EQ(error.line, 2u);
}

TEST_F(XFileOnDisk, UnreadablePaths) {
    const std::string missing = (dir / "missing.x").string();
    Document document;
    Error error;
    EXPECT_FALSE(ParseFile(missing, document, error));
    EXPECT_EQ(error.message, "cannot open '" + missing + "': no such file");
    // A folder exists but is no file, so it gets a message of its own.
    EXPECT_FALSE(ParseFile(dir.string(), document, error));
    EXPECT_EQ(error.message, "cannot open '" + dir.string() + "': not a file");
}

}  // namespace
