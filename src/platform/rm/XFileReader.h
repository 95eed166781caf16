// The object grammar of text `.x` files, after the 16-byte header: data
// objects ("Type [name] { [<guid>] values... children... }"), references
// ("{ name }") and templates. Known objects are read into the records of
// XFile.h; every other object is skipped whole, whatever it holds.
//
// Counts are checked against what the rest of the input can hold before
// anything is allocated for them: every value takes at least one character
// and one delimiter.
#pragma once

#include "platform/rm/XFile.h"
#include "platform/rm/XFileLexer.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::xfile {

class Reader {
public:
    Reader(std::string_view body, const std::string& baseFolder, Error& error);

    // Reads every top-level object up to the end of the input.
    bool ReadDocument(Document& out);

    // The opening of an object, or a reference in its place.
    struct Child {
        bool reference = false;
        std::string_view type;
        std::string name;
        std::size_t line = 0;
    };

    // A row of a child table: the object type an owner knows and how to read it.
    template <class Target>
    struct ChildRow {
        std::string_view type;
        bool (Reader::*read)(const Child& child, Target& target);
    };

private:
    // Records the failure with the current line and the objects it lies in.
    bool Fail(std::string message);

    // Reads the children of an object up to its '}' (or, at the top level,
    // to the end of the input); each known type goes to its row, others are
    // skipped, references go to onReference (skipped when null).
    template <class Target>
    bool ReadChildren(std::span<const ChildRow<Target>> table, Target& target,
                      bool (Reader::*onReference)(const Child&, Target&) = nullptr, bool topLevel = false);
    bool ReadCloser(bool& closed, bool topLevel);
    bool ReadOpening(Child& child);
    bool ReadReference(Child& child);
    bool SkipObject(const Child& child);

    bool ReadCount(std::uint32_t& value, const char* what);
    // A count of a list whose items hold numbersPerItem values each.
    bool ReadListCount(std::uint32_t& count, unsigned numbersPerItem, const char* what, const char* items);
    bool ReadFloats(float* out, std::size_t n, const char* what);
    // One face: its vertex count (at least 3, and exactly `expected` when
    // that is not 0), then that many indices below `limit`.
    bool ReadFace(std::vector<std::uint32_t>& face, std::size_t limit, std::size_t expected, std::size_t number,
                  const char* kind, const char* item, const char* items);

    bool TopMesh(const Child& child, Document& document);
    bool TopFrame(const Child& child, Document& document);
    bool TopMaterial(const Child& child, Document& document);
    bool ReadMesh(const Child& child, Mesh& mesh);
    bool ReadFrame(const Child& child, Frame& frame);
    bool FrameMesh(const Child& child, Frame& frame);
    bool FrameChild(const Child& child, Frame& frame);
    bool ReadTransform(const Child& child, Frame& frame);
    bool ReadNormals(const Child& child, Mesh& mesh);
    bool ReadTextureCoords(const Child& child, Mesh& mesh);
    bool ReadVertexColors(const Child& child, Mesh& mesh);
    bool ReadMaterialList(const Child& child, Mesh& mesh);
    bool ListMaterial(const Child& child, Mesh& mesh);
    bool ListReference(const Child& child, Mesh& mesh);
    bool ReadMaterial(const Child& child, Material& material);
    bool ReadTextureFilename(const Child& child, Material& material);

    Lexer lex_;
    const std::string& baseFolder_;
    Error& error_;
    // The objects being read, outermost first, for messages.
    std::vector<std::string> where_;
    // Named materials met so far, for references from material lists.
    std::unordered_map<std::string, Material> named_;
    std::size_t frameDepth_ = 0;
    // Bytes that copies of referenced materials may still take.
    std::size_t referenceBudget_;
};

}  // namespace platform::xfile
