// The reader on small inputs: each feature of the format, the ways writers
// place separators, and each kind of damage with the message and line a
// user gets.
#include "DocumentChecks.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::xfile;

namespace {

const std::string kHeader = "xof 0303txt 0032\n";

// The document as Describe writes it, or "error: <message> @<line>".
std::string Read(const std::string& text, const std::string& base = "/models") {
    // Document and error are new for each call, so nothing an earlier text left behind can satisfy
    // the checks below.
    Document document;
    Error error;
    if (!Parse(text, base, document, error)) {
        // An EXPECT rather than an ASSERT, because the fatal form returns without a value and
        // cannot be used in a function that returns a string. The error text is therefore still
        // returned and compared after a failure here.
        EXPECT_TRUE(document.objects.empty()) << "a refused file leaves no objects";
        // The line goes last, behind " @", so one comparison covers both message and position; the
        // nesting test below finds the line again by looking for the last '@'.
        return "error: " + error.message + " @" + std::to_string(error.line);
    }
    // This runs for every text the reader accepts, whichever test calls Read, so a new case gets
    // the invariant check without asking for it. An empty string means that nothing is broken.
    EXPECT_EQ(xfile_test::BrokenInvariant(document), "");
    return xfile_test::Describe(document);
}

struct Case {
    // Becomes the last part of the test's name through the lambda that ends each table. GoogleTest
    // wants such names unique within a table and made of letters, digits and underscores only, so
    // no blanks or dashes here.
    const char* name;
    // Being a std::string it can hold a NUL byte, but only when built with a length: the NulByte
    // case passes 11, since conversion from a plain literal would stop after the 8 characters of
    // "Mesh m {".
    std::string body;  // after the header line
    // Compared in full with what Read returns: the description in the Features table, "error: ...
    // @line" in the Damage table. An empty string there means a file that is read but holds no
    // objects, as with HeaderOnly.
    std::string expected;
};
// GoogleTest finds this overload through the namespace of Case, so it has to stay beside the
// struct. Without it a parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Left open on purpose: there is no closing brace, so a case can append child objects such as
// MeshNormals before it adds the last "}". Count the braces when adding a case, since one too few
// or too many is an error of its own. It contains no line break either, so what follows it stays
// on the same line.
const std::string kTriangle = "Mesh tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";
// The reading of kTriangle once it is closed. Describe leaves out empty parts, so a case with
// children appends only its own part, for example " n=(0,0,1)" for a single normal.
const std::string kTriangleText = "mesh tri: p=(0,0,0)(1,0,0)(0,1,0) f=[0,1,2]";

// --- what the reader takes -------------------------------------------------

class Accepted : public ::testing::TestWithParam<Case> {};

// Shares its body with the Refused suite below; the two suites differ in their tables and in the
// names their tests get.
TEST_P(Accepted, ReadsAsExpected) { EXPECT_EQ(Read(kHeader + GetParam().body), GetParam().expected); }

// The defaults are the easiest to misread. In VertexColorsListedOnlyClampedRestWhite vertex 2 is
// listed as red, vertex 0 has 2;-1;0.5;0.25 clamped to 1,0,0.5,0.25, and vertex 1 is not listed
// and reads as white. In ShortMaterialListRepeatsItsLast three faces get the two indices 1, 0, so
// the third face repeats the 0 and fm is [1,0,0]. In NumbersInEveryForm 1e-50 is too small for a
// float and reads as 0, whereas -0 keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Features, Accepted,
    ::testing::Values(
        Case{"HeaderOnly", "", ""},
        Case{"Triangle", kTriangle + "}", kTriangleText},
        Case{"UnnamedMesh", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;2,1,0;; }", "mesh: p=(0,0,0)(1,0,0)(0,1,0) f=[2,1,0]"},
        Case{"FacesOfAnySize",
             "Mesh m { 5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 0;2;0;; 2; 4;0,1,2,3;, 5;0,1,2,4,3;; }",
             "mesh m: p=(0,0,0)(1,0,0)(1,1,0)(0,1,0)(0,2,0) f=[0,1,2,3][0,1,2,4,3]"},
        Case{"EmptyMesh", "Mesh none { 0; ; 0; ; }", "mesh none:"},
        Case{"Normals", kTriangle + "MeshNormals { 2; 0;0;1;, 0;0;-1;; 1; 3;0,0,1;; } }",
             kTriangleText + " n=(0,0,1)(0,0,-1) fn=[0,0,1]"},
        Case{"NormalsWithoutFaceNormals", kTriangle + "MeshNormals { 1; 0;0;1;; 0; } }", kTriangleText + " n=(0,0,1)"},
        Case{"TextureCoords", kTriangle + "MeshTextureCoords { 3; 0;1;, 1;1;, 0;0;; } }",
             kTriangleText + " uv=(0,1)(1,1)(0,0)"},
        Case{"VertexColorsListedOnlyClampedRestWhite",
             kTriangle + "MeshVertexColors { 2; 2; 1;0;0;1;;, 0; 2;-1;0.5;0.25;;; } }",
             kTriangleText + " vc=(1,0,0.5,0.25)(1,1,1,1)(1,0,0,1)"},
        Case{"InlineMaterialWithTexture",
             kTriangle + "MeshMaterialList { 1; 1; 0;; Material Red { 1;0;0;1;; 12.5; 0.5;0.5;0.5;; 0;0;0.25;; "
                         "TextureFilename { \"wood.png\"; } } } }",
             kTriangleText + " fm=[0] mat=[Red c(1,0,0,1) p12.5 s(0.5,0.5,0.5) e(0,0,0.25) tex=wood.png>/models/wood.png]"},
        Case{"ReferencedMaterialsEachForm",
             "Material Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
             "Material Blue { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }\n" +
                 std::string("Mesh q { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;; "
                             "MeshMaterialList { 3; 3; 0, 1, 2;; {Red} { Blue } { Red <12345678-1234-1234-1234-123456789abc> } } }"),
             "mesh q: p=(0,0,0)(1,0,0)(1,1,0)(0,1,0) f=[0,1,2][0,2,3][1,2,3] fm=[0,1,2] "
             "mat=[Red c(1,0,0,1)][Blue c(0,0,1,1)][Red c(1,0,0,1)]"},
        Case{"ShortMaterialListRepeatsItsLast",
             "Mesh q { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;; "
             "MeshMaterialList { 2; 2; 1, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } "
             "Material { 0;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }",
             "mesh q: p=(0,0,0)(1,0,0)(1,1,0)(0,1,0) f=[0,1,2][0,2,3][1,2,3] fm=[1,0,0] mat=[c(1,1,1,1)][c(0,0,0,1)]"},
        Case{"MaterialListWithoutIndices",
             kTriangle + "MeshMaterialList { 1; 0; Material { 1;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }",
             kTriangleText + " mat=[c(1,1,0,1)]"},
        Case{"TwoTopLevelMeshesInOrder", kTriangle + "} Mesh second { 3; 0;0;1;, 1;0;1;, 0;1;1;; 1; 3;0,1,2;; }",
             kTriangleText + " | mesh second: p=(0,0,1)(1,0,1)(0,1,1) f=[0,1,2]"},
        Case{"FrameWithTransformAndNesting",
             "Frame root { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,6,7,1;; } "
             "Frame inner { " + kTriangle + "} } }",
             "frame root: t=(1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1) {frame inner: {" + kTriangleText + "}}"},
        Case{"FrameMeshesAndChildrenKeepTheirOrder",
             "Frame f { Frame a { } " + kTriangle + "} Frame b { } }",
             "frame f: {" + kTriangleText + "} {frame a:} {frame b:}"},
        Case{"TemplatesAndCommentsSkipped",
             "template Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n array Vector vertices[nVertices];\n"
             " [...]\n}\n// a comment with a brace {\n# another one }\n" + kTriangle + "// closing comment }\n}",
             kTriangleText},
        Case{"UnknownObjectsSkippedWhole",
             "Header { 1; 0; 1; }\n"
             "AnimationSet walk { Animation { {tri} AnimationKey { 0; 1; 0; 4; 1;0;0;0;;; } } }\n" + kTriangle +
                 "VertexDuplicationIndices { 3; 3; 0, 1, 2; }\nXSkinMeshHeader { 1; 2; 3; }\n"
                 "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                 "EffectInstance { \"shader } with a brace.fx\"; } } } }",
             kTriangleText + " fm=[0] mat=[c(1,1,1,1)]"},
        Case{"GuidInsideDataObject", "Mesh g { <0123abcd-0000-0000-0000-000000000000> 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
             "mesh g: p=(0,0,0)(1,0,0)(0,1,0) f=[0,1,2]"},
        Case{"TopLevelMaterialIsNoObject", "Material Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }", ""},
        Case{"TopLevelReferenceIgnored", "{ somewhere }\n" + kTriangle + "}", kTriangleText},
        Case{"NumbersInEveryForm", "Mesh n { 3; -1.5;+2;.25;, 1e2;-2.5E-1;0.;, 1e-50;-0;7;; 1; 3;0,1,2;; }",
             "mesh n: p=(-1.5,2,0.25)(100,-0.25,0)(0,-0,7) f=[0,1,2]"},
        Case{"TextureNamesFromOtherSystems",
             kTriangle + "MeshMaterialList { 3; 1; 0;; "
                         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFileName { \"maps\\\\wood.png\"; } } "
                         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"C:\\\\art\\\\stone.bmp\"; } } "
                         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"/abs/olute.png\"; } } } }",
             kTriangleText + " fm=[0] mat=[c(1,1,1,1) tex=maps\\\\wood.png>/models/maps/wood.png]"
                             "[c(1,1,1,1) tex=C:\\\\art\\\\stone.bmp>/models/stone.bmp][c(1,1,1,1) tex=/abs/olute.png>/abs/olute.png]"},
        Case{"LaterMaterialOfTheSameNameWins",
             "Material M { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\nMaterial M { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; }\n" + kTriangle +
                 "MeshMaterialList { 1; 1; 0;; {M} } }",
             kTriangleText + " fm=[0] mat=[M c(0,1,0,1)]"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- separators as writers place them ------------------------------------

struct Layout {
    // Names the test in the same way as Case::name, with the same limits on its characters.
    const char* name;
    // Every body has to spell the same mesh, value for value, because there is no expected text
    // per layout. Only separators, blanks, comments, line ends and the way a number is written may
    // differ.
    std::string body;
};
// Needed besides the overload for Case, as the two structs are unrelated types.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

// A suite of its own because its parameter is a Layout, which carries no expected text.
class Separators : public ::testing::TestWithParam<Layout> {};

TEST_P(Separators, ReadTheSameMesh) {
    // The one reading that all layouts share: four vertices, two triangles, a single normal used
    // by all six corners, and a texture coordinate per vertex. Changing the mesh means changing
    // this text and every body in the table.
    EXPECT_EQ(Read(kHeader + GetParam().body),
              "mesh s: p=(0,0,0)(1,0,0)(0,1,0)(1,1,0) f=[0,1,2][2,1,3] n=(0,0,1) fn=[0,0,0][0,0,0] uv=(0,0)(1,0)(0,1)(1,1)");
}

// The counts, not the punctuation, tell where a list ends. In BlanksOnly the leading 4 claims the
// next twelve numbers as vertices, so the 2 after them is the face count, and each 3 that follows
// claims three indices. ListEndsMissing depends on the same rule: in "1;1;0 2;" only a blank parts
// the last vertex from the face count. A wrong count in a new layout therefore shifts the meaning
// of everything behind it.
INSTANTIATE_TEST_SUITE_P(
    Writers, Separators,
    ::testing::Values(
        Layout{"Canonical",
             "Mesh s {\n 4;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;,\n 1;1;0;;\n 2;\n 3;0,1,2;,\n 3;2,1,3;;\n"
             " MeshNormals {\n  1;\n  0;0;1;;\n  2;\n  3;0,0,0;,\n  3;0,0,0;;\n }\n"
             " MeshTextureCoords {\n  4;\n  0;0;,\n  1;0;,\n  0;1;,\n  1;1;;\n }\n}\n"},
        Layout{"OldStyleDoubledAfterEachVector",
             "Mesh s { 4; 0.0;0.0;0.0;;, 1.0;0.0;0.0;;, 0.0;1.0;0.0;;, 1.0;1.0;0.0;;; 2; 3;0,1,2;;, 3;2,1,3;;; "
             "MeshNormals { 1; 0.0;0.0;1.0;;; 2; 3;0,0,0;;, 3;0,0,0;;; } "
             "MeshTextureCoords { 4; 0.0;0.0;;, 1.0;0.0;;, 0.0;1.0;;, 1.0;1.0;;; } }"},
        Layout{"CommasOnly",
             "Mesh s { 4, 0,0,0, 1,0,0, 0,1,0, 1,1,0, 2, 3,0,1,2, 3,2,1,3, MeshNormals { 1, 0,0,1, 2, 3,0,0,0, 3,0,0,0 } "
             "MeshTextureCoords { 4, 0,0, 1,0, 0,1, 1,1 } }"},
        Layout{"BlanksOnly",
             "Mesh s { 4 0 0 0 1 0 0 0 1 0 1 1 0 2 3 0 1 2 3 2 1 3 MeshNormals { 1 0 0 1 2 3 0 0 0 3 0 0 0 } "
             "MeshTextureCoords { 4 0 0 1 0 0 1 1 1 } }"},
        Layout{"SemicolonsInsteadOfCommas",
             "Mesh s { 4; 0;0;0;; 1;0;0;; 0;1;0;; 1;1;0;;; 2; 3;0;1;2;; 3;2;1;3;;; MeshNormals { 1; 0;0;1;;; 2; 3;0;0;0;; "
             "3;0;0;0;;; } MeshTextureCoords { 4; 0;0;; 1;0;; 0;1;; 1;1;;; } }"},
        Layout{"ListEndsMissing",
             "Mesh s { 4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0 2; 3;0,1,2;, 3;2,1,3 MeshNormals { 1; 0;0;1 2; 3;0,0,0;, 3;0,0,0 } "
             "MeshTextureCoords { 4; 0;0;, 1;0;, 0;1;, 1;1 } }"},
        Layout{"WindowsLineEndsAndTabs",
             "Mesh s {\r\n\t4;\r\n\t0;0;0;,\r\n\t1;0;0;,\r\n\t0;1;0;,\r\n\t1;1;0;;\r\n\t2;\r\n\t3;0,1,2;,\r\n\t3;2,1,3;;\r\n"
             "\tMeshNormals {\r\n\t1;\r\n\t0;0;1;;\r\n\t2;\r\n\t3;0,0,0;,\r\n\t3;0,0,0;;\r\n\t}\r\n"
             "\tMeshTextureCoords {\r\n\t4;\r\n\t0;0;,\r\n\t1;0;,\r\n\t0;1;,\r\n\t1;1;;\r\n\t}\r\n}\r\n"},
        Layout{"CommentsBetweenValues",
             "Mesh s { 4; // vertices\n 0;0;0;, # first\n 1;0;0;, 0;1;0;, 1;1;0;; 2; // faces\n 3;0,1,2;, 3;2,1,3;;\n"
             "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } MeshTextureCoords { 4; 0;0;, 1;0;, 0;1;, 1;1;; } }"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- headers ---------------------------------------------------------------

struct HeaderCase {
    // Without a line break; the loop adds it. That matters for a header cut short: in "xof
    // 0303txt" the break becomes the fourth character of the format field, and the message shows
    // it as '?'.
    const char* header;
    const char* expected;  // "" when the file is read
};

TEST(XFileHeader, VersionsFormatsAndFloatSizes) {
    const HeaderCase cases[] = {
        {"xof 0302txt 0032", ""},
        {"xof 0303txt 0032", ""},
        {"xof 0302txt 0064", ""},
        {"xof 0303txt 0064", ""},
        {"xof 0303bin 0032", "error: binary .x files are not supported; only the text form is read @1"},
        {"xof 0303tzip0032", "error: compressed .x files are not supported; only the uncompressed text form is read @1"},
        {"xof 0303bzip0064", "error: compressed .x files are not supported; only the uncompressed text form is read @1"},
        {"xof 0201txt 0032", "error: unsupported .x version '0201'; versions 0302 and 0303 are read @1"},
        {"xof 0303TXT 0032", "error: unknown .x format 'TXT '; only the text form \"txt \" is read @1"},
        {"xof 0303txt 0016", "error: unsupported float size '0016' in the .x header; 0032 and 0064 are read @1"},
        {"xof 0303txt 00\x01\xff", "error: unsupported float size '00?" "?' in the .x header; 0032 and 0064 are read @1"},
        {"xof 0303txt", "error: unknown .x format 'txt?'; only the text form \"txt \" is read @1"},
        {"ply\nformat ascii", "error: not a .x file: it does not start with the header \"xof \" @1"},
        {"", "error: not a .x file: it does not start with the header \"xof \" @1"},
    };
    // Outside the table because the loop would append a line break and bring these 15 characters
    // up to the full 16 of a header. Here the text really ends one character early, and it is
    // refused as no `.x` file at all.
    EXPECT_EQ(Read("xof 0303txt 003"), "error: not a .x file: it does not start with the header \"xof \" @1");
    for (const HeaderCase& c : cases) {
        // A complete mesh follows every header, so a refusal can only come from the header and an
        // accepted one has something to show.
        const std::string text = std::string(c.header) + "\n" + kTriangle + "}\n";
        // An empty expectation stands for the triangle's description. The header is added to the
        // failure message because all rows run within one test and would otherwise be hard to tell
        // apart.
        EXPECT_EQ(Read(text), *c.expected ? c.expected : kTriangleText) << c.header;
    }
}

// --- damage ----------------------------------------------------------------

class Refused : public ::testing::TestWithParam<Case> {};

// The whole error is compared, including the path of enclosing objects in parentheses, so
// rewording a message in the reader means changing this table too.
TEST_P(Refused, WithMessageAndLine) { EXPECT_EQ(Read(kHeader + GetParam().body), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Damage, Refused,
    ::testing::Values(
        Case{"EndsInsideVertices", "Mesh m {\n 2;\n 0;0;0;,\n 1;0;\n\n",
             "error: expected a number in the vertices, found the end of the file (in Mesh 'm') @7"},
        Case{"EndsBeforeTheMeshCloses", kTriangle + "\n",
             "error: the file ends before the object is closed (in Mesh 'tri') @3"},
        Case{"EndsInsideAnUnknownObject", "\nAnimationSet walk {\n Animation { {x}\n",
             "error: the file ends inside AnimationSet 'walk' opened on line 3 @5"},
        Case{"FaceVertexOutOfRange", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 2; 3;0,1,2;,\n 3;0,3,1;; }",
             "error: face 1 refers to vertex 3, but there are only 3 vertices (in Mesh 'm') @4"},
        Case{"FaceOfTwoVertices", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",
             "error: face 0 has 2 vertices; a face needs at least 3 (in Mesh 'm') @2"},
        Case{"VertexCountBeyondTheFile", "Mesh m { 1000; 0;0;0;; }",
             "error: 1000 vertices announced, more than the rest of the file can hold (in Mesh 'm') @2"},
        Case{"FaceSizeBeyondTheFile", "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2000000000;0,1,2;; }",
             "error: face 0 announces 2000000000 vertices, more than the rest of the file can hold (in Mesh 'm') @2"},
        Case{"CountBeyond32Bits", "Mesh m { 4294967296; }", "error: the vertex count '4294967296' is too large (in Mesh 'm') @2"},
        Case{"NegativeCount", "Mesh m { -3; }", "error: the vertex count is malformed: '-3' (in Mesh 'm') @2"},
        Case{"WordForACount", "Mesh m { three; }", "error: expected the vertex count, found 'three' (in Mesh 'm') @2"},
        Case{"PrintedInfinity", "Mesh m { 1; 1.#INF;0;0;; 0; }",
             "error: malformed number '1.#INF' in the vertices (in Mesh 'm') @2"},
        Case{"SpelledInfinity", "Mesh m { 1; -inf;0;0;; 0; }",
             "error: malformed number '-inf' in the vertices (in Mesh 'm') @2"},
        Case{"TwoSigns", "Mesh m { 1; +-1;0;0;; 0; }", "error: malformed number '+-1' in the vertices (in Mesh 'm') @2"},
        Case{"NumberTooLargeForAFloat", "Mesh m { 1; 1e39;0;0;; 0; }",
             "error: number '1e39' in the vertices is out of range (in Mesh 'm') @2"},
        Case{"TextureCoordsNotOnePerVertex", kTriangle + "MeshTextureCoords { 2; 0;0;, 1;1;; } }",
             "error: 2 texture coordinates for 3 vertices (in Mesh 'tri' / MeshTextureCoords) @2"},
        Case{"FaceNormalsNotOnePerFace", kTriangle + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
             "error: 2 face normals for 1 faces (in Mesh 'tri' / MeshNormals) @2"},
        Case{"FaceNormalOfOtherSize", kTriangle + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }",
             "error: face normal 0 has 4 vertices, but its face has 3 (in Mesh 'tri' / MeshNormals) @2"},
        Case{"NormalOutOfRange", kTriangle + "MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; } }",
             "error: face normal 0 refers to normal 1, but there are only 1 normals (in Mesh 'tri' / MeshNormals) @2"},
        Case{"VertexColorOutOfRange", kTriangle + "MeshVertexColors { 1; 3; 1;1;1;1;; } }",
             "error: vertex colour 0 refers to vertex 3, but there are only 3 vertices (in Mesh 'tri' / MeshVertexColors) @2"},
        Case{"FaceMaterialBeyondTheList",
             kTriangle + "MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}",
             "error: face 0 uses material 1, but the list holds only 1 (in Mesh 'tri' / MeshMaterialList) @2"},
        Case{"MoreFaceMaterialsThanFaces", kTriangle + "MeshMaterialList { 1; 2; 0, 0;; } }",
             "error: 2 face materials for 1 faces (in Mesh 'tri' / MeshMaterialList) @2"},
        Case{"UnknownMaterial", kTriangle + "MeshMaterialList { 1; 1; 0;; { Missing } } }",
             "error: unknown material 'Missing' (in Mesh 'tri' / MeshMaterialList) @2"},
        Case{"MaterialReferredToByIdOnly", kTriangle + "MeshMaterialList { 1; 1; 0;; { <01234567-0000-0000-0000-000000000000> } } }",
             "error: a material referred to without a name (in Mesh 'tri' / MeshMaterialList) @2"},
        Case{"MaterialWithTooFewValues", kTriangle + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; } } }",
             "error: expected a number in the material, found '}' (in Mesh 'tri' / MeshMaterialList / Material) @2"},
        Case{"ValuesBeyondTheCount", "Mesh m { 2; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
             "error: unexpected number '1'; a list holds more values than its count says (in Mesh 'm') @2"},
        Case{"StrayClosingBrace", kTriangle + "} }", "error: unexpected '}' outside any object @2"},
        Case{"TextureNameNotQuoted", kTriangle + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                                 "TextureFilename { wood.png; } } } }",
             "error: expected the texture file name in double quotes, found 'wood.png' (in Mesh 'tri' / "
             "MeshMaterialList / Material / TextureFilename) @2"},
        Case{"TextureNameUnterminated", kTriangle + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                                    "TextureFilename { \"wood.png; }\n } } }",
             "error: expected the texture file name in double quotes, found '\"wood.png; }' (in Mesh 'tri' / "
             "MeshMaterialList / Material / TextureFilename) @2"},
        Case{"NoBraceAfterTheName", "Mesh m 3; }", "error: expected '{' after Mesh 'm', found '3' @2"},
        Case{"NoBraceAfterTheType", "Mesh ; }", "error: expected '{' after Mesh, found ';' @2"},
        Case{"GuidNotClosed", "Mesh m { <1234\n 3; }", "error: unterminated GUID in Mesh 'm' @2"},
        Case{"ReferenceNotClosed", kTriangle + "MeshMaterialList { 1; 1; 0;; { a b } } }",
             "error: expected '}' to close a reference, found 'b' (in Mesh 'tri' / MeshMaterialList) @2"},
        Case{"StringAtTheTopLevel", "\"text\"", "error: unexpected '\"text\"' @2"},
        Case{"NulByte", std::string("Mesh m {\0 }", 11), "error: expected the vertex count, found byte 0x00 (in Mesh 'm') @2"}),
    [](const auto& test) { return std::string(test.param.name); });

// Checks both sides of the limit: 65 nested frames are refused and 64 are read.
TEST(XFileDamage, FramesNestedTooDeep) {
    std::string text = kHeader;
    // One frame per line, so that the reported line tells which frame was one too many.
    for (int i = 0; i < 65; ++i) text += "Frame {\n";
    for (int i = 0; i < 65; ++i) text += "}\n";
    // 44 is the length of the expected text up to and including the parenthesis. The path of
    // enclosing frames behind it is left out of the comparison.
    EXPECT_EQ(Read(text).substr(0, 44), "error: frames are nested more than 64 deep (");
    EXPECT_EQ(Read(text).substr(Read(text).rfind('@')), "@66") << "the line of the frame too many";

    // The deepest nesting that must still be read, so a limit set one too low is noticed as well.
    std::string allowed = kHeader;
    for (int i = 0; i < 64; ++i) allowed += "Frame {\n";
    for (int i = 0; i < 64; ++i) allowed += "}\n";
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // test for a prefix. The frames have no names, hence "frame:" with nothing before the colon.
    EXPECT_EQ(Read(allowed).rfind("frame:", 0), 0u);
}

// Anything nests inside a skipped object without recursion.
TEST(XFileDamage, DeeplyNestedUnknownObjectIsSkipped) {
    std::string text = kHeader;
    // Deep enough that a reader calling itself once per level would be likely to exhaust its
    // stack. The limit of 64 concerns frames and does not apply to objects of an unknown type.
    for (int i = 0; i < 100000; ++i) text += "Wrap {";
    for (int i = 0; i < 100000; ++i) text += "}";
    // The mesh behind the skipped object shows that skipping stops at the matching brace. Stopping
    // too late would swallow the triangle, and stopping too early would leave a stray '}' outside
    // any object, which is an error.
    text += "\n" + kTriangle + "}";
    EXPECT_EQ(Read(text), kTriangleText);
}

}  // namespace
