// Every refusal: one message with the Part's exact text (or ours, for the
// checks we added), FALSE, and no file.
#include "Expect.h"
#include "TestDib.h"

#include "imaging/PngWriter.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace imaging_test {
namespace {

// Overwrites four bytes of the header in place, at offsets of BITMAPINFOHEADER: 0 is the size, 4
// the width and 8 the height. The copy avoids any demand on alignment, and negative values go in
// as their two's complement.
void SetHeaderField(TestDib& dib, std::size_t offset, DWORD value) { std::memcpy(dib.Header() + offset, &value, 4); }
// For the two-byte fields; offset 14 is the bit count. Writing four bytes there would also
// overwrite the compression field that follows.
void SetHeaderWord(TestDib& dib, std::size_t offset, WORD value) { std::memcpy(dib.Header() + offset, &value, 2); }

using Mutation = void (*)(TestDib&, PngDibRequest&);

// A case starts from a DIB built from its shape. Where the shape alone can't express the fault,
// the mutation then changes the finished DIB or the request, so that header, buffers and stated
// sizes can disagree.
struct RefusalCase {
    const char* name;
    DibShape shape;
    int colorType;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. It is null when the shape is already enough to be refused.
    Mutation mutate;
    // Sizes in the texts follow from the DIB layout, with rows padded to 4 bytes. Three 24-bit
    // pixels take 9 bytes, padded to 12, so two rows need 24; five 1-bit pixels take 4 with
    // padding, so three rows need 12. A 4-bit table needs 40 + 4 * 16 = 104 header bytes, and
    // three masks need 40 + 12 = 52.
    const char* text;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The bad indices are set in packed rows. In the 4-bit case byte 1 holds pixels 2 and 3, so 0x02
// gives pixel 3 the index 2, the first one past a table of two entries. In the 1-bit case pixel 8
// is the top bit of byte 1, so 0x80 makes it 1 where only 0 exists. The nine-pixel width is what
// puts a pixel in that second byte.
const RefusalCase kRefusalCases[] = {
    // Step 1: header kinds.
    {"CoreHeader", {.bitCount = 24}, 2, [](TestDib& d, PngDibRequest&) { SetHeaderField(d, 0, 12); },
     "DIB has BITMAPCOREHEADER.\n\rUnsupported DIB type."},
    {"HeaderSize64", {.bitCount = 24}, 2, [](TestDib& d, PngDibRequest&) { SetHeaderField(d, 0, 64); },
     "Invalid DIB BITMAPINFOHEADER"},
    {"HeaderSize0", {.bitCount = 8}, 3, [](TestDib& d, PngDibRequest&) { SetHeaderField(d, 0, 0); },
     "Invalid DIB BITMAPINFOHEADER"},
    {"NullHeader", {.bitCount = 24}, 2, [](TestDib&, PngDibRequest& r) { r.pHeader = nullptr; },
     "Invalid DIB BITMAPINFOHEADER"},
    // Step 2: run-length coding.
    {"Rle8", {.width = 4, .height = 4, .bitCount = 8, .compression = BI_RLE8}, 3, nullptr,
     "DIB Compression Type: 1, not supported."},
    {"Rle4", {.width = 4, .height = 4, .bitCount = 4, .compression = BI_RLE4}, 3, nullptr,
     "DIB Compression Type: 2, not supported."},
    {"Rle8Truecolor", {.width = 4, .height = 4, .bitCount = 24, .compression = BI_RLE8}, 2, nullptr,
     "DIB Compression Type: 1, not supported."},
    // Step 3: palette images.
    {"ClrUsed300", {.width = 2, .height = 2, .bitCount = 8, .clrUsed = 300}, 3, nullptr,
     "Invalid biClrUsed field value: 300"},
    {"ClrUsed17For4Bits", {.width = 2, .height = 2, .bitCount = 4, .clrUsed = 17}, 3, nullptr,
     "Invalid biClrUsed field value: 17"},
    {"ClrUsed3For1Bit", {.width = 2, .height = 2, .bitCount = 1, .clrUsed = 3}, 3, nullptr,
     "Invalid biClrUsed field value: 3"},
    {"PaletteBitCount3", {.width = 2, .height = 2, .bitCount = 3}, 3, nullptr,
     "Bit depth of 3 is invalid\nfor color type 3."},
    {"PaletteBitCount16", {.width = 2, .height = 2, .bitCount = 16}, 3, nullptr,
     "Bit depth of 16 is invalid\nfor color type 3."},
    {"PaletteBitCount0", {.width = 2, .height = 2, .bitCount = 0}, 3, nullptr,
     "Bit depth of 0 is invalid\nfor color type 3."},
    // Indices beyond a short colour table (ours: PNG forbids them).
    {"IndexEqualsClrUsed", {.width = 4, .height = 2, .bitCount = 4, .clrUsed = 2}, 3,
     [](TestDib& d, PngDibRequest&) { d.PictureRow(1)[1] = 0x02; },
     "Invalid DIB pixel index: 2\nfor a color table of 2 entries."},
    {"IndexBeyondClrUsed", {.width = 3, .height = 3, .bitCount = 8, .clrUsed = 100}, 3,
     [](TestDib& d, PngDibRequest&) { d.PictureRow(2)[2] = 200; },
     "Invalid DIB pixel index: 200\nfor a color table of 100 entries."},
    {"IndexBeyondClrUsed1Bit", {.width = 9, .height = 1, .bitCount = 1, .clrUsed = 1}, 3,
     [](TestDib& d, PngDibRequest&) { d.PictureRow(0)[1] = 0x80; },
     "Invalid DIB pixel index: 1\nfor a color table of 1 entries."},
    // Step 4: truecolour images.
    {"TruecolorBitCount8", {.width = 2, .height = 2, .bitCount = 8}, 2, nullptr,
     "Bit depth of 8 is invalid\nfor color type 2."},
    {"TruecolorBitCount48", {.width = 2, .height = 2, .bitCount = 48}, 2, nullptr,
     "Bit depth of 48 is invalid\nfor color type 2."},
    {"TruecolorBitCount0", {.width = 2, .height = 2, .bitCount = 0}, 2, nullptr,
     "Bit depth of 0 is invalid\nfor color type 2."},
    {"TruecolorBitCount15", {.width = 2, .height = 2, .bitCount = 24}, 2,
     [](TestDib& d, PngDibRequest&) { SetHeaderWord(d, 14, 15); }, "Bit depth of 15 is invalid\nfor color type 2."},
    {"Compression5For16Bits", {.width = 2, .height = 2, .bitCount = 16, .compression = 5}, 2, nullptr,
     "Invalid DIB Compression Type: 5."},
    {"Compression4For32Bits", {.width = 2, .height = 2, .bitCount = 32, .compression = 4}, 2, nullptr,
     "Invalid DIB Compression Type: 4."},
    // Step 5.
    {"ColorType6", {.width = 2, .height = 2, .bitCount = 32}, 6, nullptr, "Invalid color type: 6"},
    {"ColorType0", {.width = 2, .height = 2, .bitCount = 8}, 0, nullptr, "Invalid color type: 0"},
    // Dimensions (0 is the Part's WritePngImage check; the others are ours).
    {"WidthZero", {.width = 0, .height = 4, .bitCount = 24}, 2, nullptr,
     "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 4"},
    {"WidthZeroPalette", {.width = 0, .height = 3, .bitCount = 4}, 3, nullptr,
     "Invalid PNG image dimension.\n \t\t\twidth: 0\nHeight: 3"},
    {"HeightZero", {.width = 5, .height = 0, .bitCount = 32}, 2, nullptr,
     "Invalid PNG image dimension.\n \t\t\twidth: 5\nHeight: 0"},
    {"NegativeWidth", {.width = 2, .height = 2, .bitCount = 24}, 2,
     [](TestDib& d, PngDibRequest&) { SetHeaderField(d, 4, static_cast<DWORD>(-3)); },
     "Invalid PNG image dimension.\n \t\t\twidth: -3\nHeight: 2"},
    {"HugeWidth", {.width = 2, .height = 2, .bitCount = 24}, 2,
     [](TestDib& d, PngDibRequest& r) {
         // The largest signed 32-bit width. At 3 bytes a pixel a row would take over 6 billion
         // bytes, which doesn't fit in 32 bits, so the dimension has to be refused before a row
         // size in that range is relied on.
         SetHeaderField(d, 4, 0x7FFFFFFF);
         r.nPixelBytes = 0;  // even when the caller does not say
     },
     "Invalid PNG image dimension.\n \t\t\twidth: 2147483647\nHeight: 2"},
    {"HugeHeight", {.width = 2, .height = 2, .bitCount = 8}, 3,
     [](TestDib& d, PngDibRequest& r) {
         // Just past the limit: a case below uses 1000000 for both dimensions and gets as far as
         // the buffer check, while 1000001 is refused as a dimension.
         SetHeaderField(d, 8, 1000001);
         r.nPixelBytes = 0;
     },
     "Invalid PNG image dimension.\n \t\t\twidth: 2\nHeight: 1000001"},
    {"MostNegativeHeight", {.width = 2, .height = 2, .bitCount = 24}, 2,
     [](TestDib& d, PngDibRequest& r) {
         // Read as a signed value this is -2147483648, whose positive counterpart doesn't fit in
         // 32 bits. Taking the absolute value in an int would overflow, and the message must show
         // the height as stored.
         SetHeaderField(d, 8, 0x80000000u);
         r.nPixelBytes = 0;
     },
     "Invalid PNG image dimension.\n \t\t\twidth: 2\nHeight: -2147483648"},
    // Buffers shorter than the header says (our checks).
    {"PixelsOneByteShort", {.width = 3, .height = 2, .bitCount = 24}, 2,
     [](TestDib&, PngDibRequest& r) { r.nPixelBytes -= 1; }, "DIB data too short: 23 bytes given, 24 needed."},
    {"PixelsShortTopDown", {.width = 5, .height = -3, .bitCount = 1}, 3,
     [](TestDib&, PngDibRequest& r) { r.nPixelBytes = 8; }, "DIB data too short: 8 bytes given, 12 needed."},
    {"LargeDimensionsSmallBuffer", {.width = 2, .height = 2, .bitCount = 32}, 2,
     [](TestDib& d, PngDibRequest&) {
         // Both dimensions are just allowed, so the refusal comes from the size: 1000000 pixels of
         // 4 bytes in 1000000 rows make 4000000000000 bytes. That is beyond 32 bits, and a wrapped
         // product could seem to fit. The 16 bytes given are the real 2 by 2 picture.
         SetHeaderField(d, 4, 1000000);
         SetHeaderField(d, 8, 1000000);
     },
     "DIB data too short: 16 bytes given, 4000000000000 needed."},
    {"NullPixels", {.width = 2, .height = 2, .bitCount = 24}, 2, [](TestDib&, PngDibRequest& r) { r.pPixels = nullptr; },
     "DIB data too short: 0 bytes given, 16 needed."},
    {"ColorTableShort", {.width = 2, .height = 2, .bitCount = 4}, 3,
     [](TestDib&, PngDibRequest& r) { r.nHeaderBytes = 40 + 4 * 15; }, "DIB data too short: 100 bytes given, 104 needed."},
    {"MasksShort", {.width = 2, .height = 2, .bitCount = 16, .compression = BI_BITFIELDS, .masks = {0xF800, 0x7E0, 0x1F}},
     2, [](TestDib&, PngDibRequest& r) { r.nHeaderBytes = 48; }, "DIB data too short: 48 bytes given, 52 needed."},
    {"HeaderShort", {.width = 2, .height = 2, .bitCount = 24}, 2, [](TestDib&, PngDibRequest& r) { r.nHeaderBytes = 39; },
     "DIB data too short: 39 bytes given, 40 needed."},
    {"V4HeaderShort", {.headerSize = kV4HeaderSize, .width = 2, .height = 2, .bitCount = 24}, 2,
     [](TestDib&, PngDibRequest& r) { r.nHeaderBytes = 100; }, "DIB data too short: 100 bytes given, 108 needed."},
    {"SizeFieldShort", {.width = 2, .height = 2, .bitCount = 24}, 2, [](TestDib&, PngDibRequest& r) { r.nHeaderBytes = 3; },
     "DIB data too short: 3 bytes given, 40 needed."},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, OneMessageNoFile) {
    const RefusalCase& c = GetParam();
    Sandbox box;
    TestDib dib = MakeDib(c.shape);
    const std::string path = box.Path("refused.png");
    PngDibRequest request = dib.Request(path, c.colorType);
    // Interlacing and the time chunk are both requested, so the refusals are shown to hold with
    // these options on as well.
    request.bInterlace = TRUE;
    request.bWriteTime = TRUE;
    // The order counts here. The mutation needs the finished request, and the copy below must come
    // after it, or the test's own change to the header would look like one made by the writer.
    if (c.mutate) c.mutate(dib, request);
    const std::vector<BYTE> before = dib.block;

    // An assertion that fails inside the helper only leaves the helper, so the comparison of the
    // DIB still runs.
    ExpectRefusal(WriteDibAsPng(request), box, c.text);
    EXPECT_EQ(dib.block, before);
}

INSTANTIATE_TEST_SUITE_P(Dibs, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Folders that cannot be written: the Part's message with the path given.
TEST(UnwritableFolderTest, MissingFolder) {
    Sandbox box;
    TestDib dib = MakeDib({.width = 3, .height = 3, .bitCount = 24});
    // The folder is never created. The helper also expects an empty sandbox, so the writer must
    // not create the folder itself.
    const std::string path = box.Path("missing") + "/out.png";
    ExpectRefusal(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), box,
                  "Couldn't create png file " + path + ".");
}

TEST(UnwritableFolderTest, FolderIsAFile) {
    Sandbox box;
    // The temporary stream closes at once, leaving an ordinary file where the path below expects a
    // folder.
    std::ofstream(box.Path("file")) << "not a folder";
    TestDib dib = MakeDib({.width = 3, .height = 3, .bitCount = 8});
    const std::string path = box.Path("file") + "/out.png";
    EXPECT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypePalette)), FALSE);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_EQ(box.Messages()[0].text, "Couldn't create png file " + path + ".");
    // The shared refusal check would fail here because it wants an empty folder; the file made
    // above has to remain, and remain alone.
    EXPECT_THAT(box.Entries(), ::testing::ElementsAre("file"));
}

// The file is complete but cannot take the name: the same message, and the
// temporary file is gone.
TEST(UnwritableFolderTest, NameTakenByAFolder) {
    Sandbox box;
    // A folder occupies the target name, and a file can't be renamed over a folder, so the failure
    // comes only at the last step.
    std::filesystem::create_directory(box.Path("taken.png"));
    TestDib dib = MakeDib({.width = 3, .height = 3, .bitCount = 24});
    const std::string path = box.Path("taken.png");
    EXPECT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), FALSE);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_EQ(box.Messages()[0].text, "Couldn't create png file " + path + ".");
    EXPECT_THAT(box.Entries(), ::testing::ElementsAre("taken.png"));
    // The list of entries shows just the top level, so this checks that nothing was put inside the
    // folder either.
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(UnwritableFolderTest, ReadOnlyFileSystem) {
    // Not even root may create a file in /proc.
    Sandbox box;
    TestDib dib = MakeDib({.width = 3, .height = 3, .bitCount = 32});
    // This path lies outside the sandbox, whose entries would tell nothing about it, so the file's
    // absence is checked directly below. The sandbox is still needed to collect the message.
    const std::string path = "/proc/pomrel-imaging-test.png";
    EXPECT_EQ(WriteDibAsPng(dib.Request(path, kPngColorTypeTruecolor)), FALSE);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_EQ(box.Messages()[0].text, "Couldn't create png file " + path + ".");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace imaging_test
