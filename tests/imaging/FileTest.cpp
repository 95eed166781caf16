// The file itself: WritePngImage's own checks, libpng's error return, and
// the temporary file that becomes the PNG only when it is complete.
#include "Expect.h"
#include "TestDib.h"

#include "imaging/PngWriter.h"
#include "support/Unprivileged.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace imaging_test {
namespace {

using ::testing::ElementsAre;

// Binary mode returns the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison with the expected text fails instead of the read throwing.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 2 x 2 truecolour image of rows the caller owns.
struct SmallImage {
    // Two pixels of three bytes fill a row exactly, with no padding. The twelve values all differ,
    // so swapped rows, pixels or channels would show in the result.
    BYTE top[6] = {1, 2, 3, 4, 5, 6};
    BYTE bottom[6] = {7, 8, 9, 10, 11, 12};
    // These point into this same object, so a copied SmallImage would still refer to the rows of
    // the one it was copied from.
    const BYTE* rows[2] = {top, bottom};
    std::string path;

    // The request only borrows the path and the rows: pszPath points into the member string. The
    // SmallImage must outlive the request, and a second call on the same object replaces the path
    // that an earlier request points to.
    PngImageRequest Request(const std::string& where) {
        path = where;
        PngImageRequest r;
        r.pszPath = path.c_str();
        r.nWidth = 2;
        r.nHeight = 2;
        r.nBitDepth = 8;
        r.nColorType = 2;
        r.ppRows = rows;
        return r;
    }
};

// The sizes are signed because a negative width is one of the cases.
struct DimensionCase {
    LONG width;
    LONG height;
    const char* text;
};

TEST(WritePngImageTest, RefusesEmptyDimensionsWithoutAFile) {
    const DimensionCase cases[] = {
        {0, 2, "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 2"},
        {2, 0, "Invalid PNG image dimension.\n \t\t\twidth: 2\nHeight: 0"},
        {0, 0, "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 0"},
        {-1, 2, "Invalid PNG image dimension.\n \t\t\twidth: -1\nHeight: 2"},
    };
    // ExpectRefusal demands exactly one message and an empty folder, so each case needs a fresh
    // Sandbox; messages from an earlier case would break the count.
    for (const auto& c : cases) {
        // The checks fail inside the shared helper, so the trace is what tells which case was
        // running.
        SCOPED_TRACE(c.text);
        Sandbox box;
        SmallImage image;
        PngImageRequest request = image.Request(box.Path("empty.png"));
        request.nWidth = c.width;
        request.nHeight = c.height;
        ExpectRefusal(WritePngImage(request), box, c.text);
    }
}

TEST(WritePngImageTest, WritesRowsTopFirst) {
    Sandbox box;
    SmallImage image;
    const std::string path = box.Path("rows.png");
    ASSERT_EQ(WritePngImage(image.Request(path)), TRUE);
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    // Pixel (0, 0) is bytes 0 to 2 of the top row, and pixel (1, 1) is bytes 3 to 5 of the bottom
    // row: 10, 11, 12. A file written bottom row first would give 7, 8, 9 for the first check.
    EXPECT_EQ(png.Rgb(0, 0), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(png.Rgb(1, 1), (std::array<int, 3>{10, 11, 12}));
}

// libpng's error return: a bit depth libpng refuses makes it jump back.
TEST(WritePngImageTest, LibpngErrorLeavesNoFile) {
    Sandbox box;
    SmallImage image;
    PngImageRequest request = image.Request(box.Path("error.png"));
    // The rest of the request stays valid, so the refusal can only come from the depth; PNG has
    // depths 1, 2, 4, 8 and 16.
    request.nBitDepth = 3;
    ExpectRefusal(WritePngImage(request), box, "Pnglib error [from setjmp()].");
}

TEST(WritePngImageTest, LibpngErrorKeepsTheOldFile) {
    Sandbox box;
    const std::string path = box.Path("keep.png");
    // The stream is a temporary that is destroyed at the end of the statement, so the text is
    // flushed and the file closed before the writer starts.
    std::ofstream(path) << "old contents";
    SmallImage image;
    PngImageRequest request = image.Request(path);
    request.nColorType = 5;  // no such colour type
    // ExpectRefusal cannot be used here because it insists on an empty folder, while this test
    // wants the old file to stay.
    EXPECT_EQ(WritePngImage(request), FALSE);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_EQ(box.Messages()[0].text, "Pnglib error [from setjmp()].");
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_THAT(box.Entries(), ElementsAre("keep.png"));
}

TEST(WriteDibAsPngTest, ReplacesAnExistingFileAndLeavesNoTemporary) {
    Sandbox box;
    const std::string path = box.Path("frame.png");
    std::ofstream(path) << "an older picture";
    TestDib dib = MakeDib({.width = 8, .height = 2, .bitCount = 24});

    ASSERT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), TRUE);
    EXPECT_THAT(box.Messages(), ::testing::IsEmpty());
    // The exact list also rules out a leftover under any other name.
    EXPECT_THAT(box.Entries(), ElementsAre("frame.png"));
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    // The old text is no PNG at all, so a clean read with this width proves that the new picture
    // took its place.
    EXPECT_EQ(png.width, 8u);
}

TEST(WriteDibAsPngTest, RefusalKeepsTheOldFile) {
    Sandbox box;
    const std::string path = box.Path("frame.png");
    std::ofstream(path) << "an older picture";
    TestDib dib = MakeDib({.width = 0, .height = 2, .bitCount = 24});

    EXPECT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), FALSE);
    EXPECT_EQ(Contents(path), "an older picture");
    EXPECT_THAT(box.Entries(), ElementsAre("frame.png"));
}

// A picture written over an older file keeps that file's mode.
TEST(WritePngImageTest, ReplacedFileKeepsItsMode) {
    Sandbox box;
    const std::string path = box.Path("shared.png");
    std::ofstream(path) << "old";
    // This is mode 0660. Group write matters: the common umask of 022 would take it away from a
    // newly created file, so it survives only if the mode is carried over.
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_write;
    std::filesystem::permissions(path, mode);
    SmallImage image;
    ASSERT_EQ(WritePngImage(image.Request(path)), TRUE);
    EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
    ExpectCleanRead(ReadPng(path));
}

// A file the user may not write is refused, though the folder would let a
// new file take its name; it stays as it was. (Run as a user other than
// root, who writes anything.)
TEST(WritePngImageTest, ReadOnlyFileIsRefusedAndKept) {
    Sandbox box;
    // Opening the folder to everybody leaves the file's own mode as the only obstacle for the
    // unprivileged user.
    std::filesystem::permissions(box.Dir(), std::filesystem::perms::all);
    const std::string path = box.Path("locked.png");
    std::ofstream(path) << "locked picture";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // The lambda folds its checks into one bool, which is the only result asserted here. The
    // message count is tested before the text, so the first message is not read when there is
    // none.
    const bool refused = testing_support::RunAsUnprivileged([&] {
        SmallImage image;
        return WritePngImage(image.Request(path)) == FALSE && box.Messages().size() == 1 &&
               box.Messages()[0].text == "Couldn't create png file " + path + ".";
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(Contents(path), "locked picture");
    EXPECT_THAT(box.Entries(), ElementsAre("locked.png"));
}

// The sizes are optional: a caller that cannot say trusts the header.
TEST(WriteDibAsPngTest, SizesMayBeUnknown) {
    Sandbox box;
    TestDib dib = MakeDib({.width = 5, .height = 3, .bitCount = 8, .clrUsed = 9});
    const std::string path = box.Path("unknown.png");
    PngDibRequest request = dib.Request(path, kPngColorTypePalette);
    // Zero means that the size is unknown, not that the buffer is empty. The writer then has to
    // take the extent of the header, colour table and pixels from the header fields.
    request.nHeaderBytes = 0;
    request.nPixelBytes = 0;
    ASSERT_EQ(WriteDibAsPng(request), TRUE);
    const PngReadBack png = ReadPng(path);
    ExpectCleanRead(png);
    // The colour count still comes from clrUsed, 9, and not from the 256 entries that 8 bits could
    // address.
    EXPECT_EQ(png.palette.size(), 9u);
}

}  // namespace
}  // namespace imaging_test
