/*
 * Reads the objects of a `.x` body by recursive descent into Document records. A handler first
 * reads the values its object must start with, then calls ReadChildren, which matches nested
 * objects against a table of handlers and consumes the closing brace. All handlers share one lexer
 * cursor, the path of open objects for messages, the materials named so far and the budget for
 * copying them. The first failure fills the Error through Fail, and the false result is passed up
 * unchanged, ending the whole read.
 */
#include "platform/rm/XFileReader.h"

#include "platform/sys/Log.h"

#include <algorithm>

namespace platform::xfile {

namespace {

// Frames are the only objects read by recursion; anything skipped is
// skipped without it. Real scenes nest a handful of levels.
constexpr std::size_t kMaxFrameDepth = 64;

bool SameType(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, whatever the locale, so "MESH" matches "Mesh". The
    // four-iterator form of equal also rejects names of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
    });
}

std::string Label(const Reader::Child& child) {
    std::string label(child.type);
    if (!child.name.empty()) label += " '" + child.name + "'";
    return label;
}

float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Texture names are written as on the system that wrote the file; folders
// are separated by '\' there. A name with a drive letter points into a
// foreign file system, so only its last part is looked for beside the file.
std::string ResolveTexture(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(name.size());
    for (char c : name) {
        if (c == '\\') c = '/';
        // Runs of separators collapse into one, so a name written with doubled backslashes, as in
        // tex\\wood.bmp, becomes tex/wood.bmp.
        if (c == '/' && !path.empty() && path.back() == '/') continue;
        path += c;
    }
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (driveLetter) {
        const std::size_t slash = path.rfind('/');
        // "C:\tex\wood.bmp" is reduced to "wood.bmp". Without any slash only the two characters of
        // the drive are dropped, so "C:wood.bmp" gives the same result.
        path = path.substr(slash == std::string::npos ? 2 : slash + 1);
    }
    // Rooted names are returned without the folder, and an empty name stays empty instead of
    // turning into the folder itself.
    if (path.empty() || path.front() == '/' || folder.empty()) return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

}  // namespace

// Line counting starts at 1 because the body begins right after the header, still on the first
// line. The budget for copied materials grows with the input: a body of 1000 bytes allows 4000 +
// 1048576 = 1052576 bytes.
Reader::Reader(std::string_view body, const std::string& baseFolder, Error& error)
    : lex_(body, 1), baseFolder_(baseFolder), error_(error), referenceBudget_(4 * body.size() + (1u << 20)) {}

// Returns false so that callers can report and leave in one statement. The path of open objects is
// appended, as in "(in Frame 'a' / Mesh 'b')", and the line is the one the cursor stands on, so it
// must be called before the cursor moves on.
bool Reader::Fail(std::string message) {
    if (!where_.empty()) {
        message += " (in ";
        for (std::size_t i = 0; i < where_.size(); ++i) message += (i ? " / " : "") + where_[i];
        message += ")";
    }
    error_.message = std::move(message);
    error_.line = lex_.Line();
    return false;
}

// --- structure ---------------------------------------------------------

bool Reader::ReadDocument(Document& out) {
    static constexpr ChildRow<Document> kRows[] = {
        {"Mesh", &Reader::TopMesh},
        {"Frame", &Reader::TopFrame},
        {"Material", &Reader::TopMaterial},
    };
    return ReadChildren<Document>(kRows, out, nullptr, true);
}

// Loops over nested objects and references until the enclosing object closes, or at top level
// until the input ends. Each handler in the table has to consume its own closing brace; otherwise
// this loop would take that brace for the end of the enclosing object.
template <class Target>
bool Reader::ReadChildren(std::span<const ChildRow<Target>> table, Target& target,
                          bool (Reader::*onReference)(const Child&, Target&), bool topLevel) {
    for (;;) {
        bool closed = false;
        if (!ReadCloser(closed, topLevel)) return false;
        if (closed) return true;
        Child child;
        if (lex_.Peek() == '{') {
            if (!ReadReference(child)) return false;
            // Only a material list passes a handler for references; elsewhere they are read for
            // their syntax and dropped.
            if (!onReference) {
                LOG_DEBUG("xfile", "line %zu: ignoring a reference to '%s'", child.line, child.name.c_str());
            } else if (!(this->*onReference)(child, target)) {
                return false;
            }
            continue;
        }
        if (!ReadOpening(child)) return false;
        const auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return SameType(r.type, child.type); });
        // Types missing from the table are skipped as a block. Templates take this way too:
        // "template Mesh {" reads as type "template" with the name "Mesh".
        if (row == table.end()) {
            if (!SkipObject(child)) return false;
            continue;
        }
        // The entry is removed only on success. After a failure it stays, because nothing more is
        // read.
        where_.push_back(Label(child));
        if (!(this->*(row->read))(child, target)) return false;
        where_.pop_back();
    }
}

// Skipping separators first absorbs the stray ',' and ';' that writers leave after lists. The end
// of the input closes the top level and is an error anywhere else, while a '}' is the reverse.
bool Reader::ReadCloser(bool& closed, bool topLevel) {
    lex_.SkipSeparators();
    if (lex_.AtEnd()) {
        if (!topLevel) return Fail("the file ends before the object is closed");
        closed = true;
        return true;
    }
    if (lex_.Peek() == '}') {
        if (topLevel) return Fail("unexpected '}' outside any object");
        lex_.Advance();
        closed = true;
    }
    return true;
}

// Accepts a type, an optional name, '{' and an optional GUID, and leaves the cursor at the first
// value. SkipBlock relies on the opening brace having been read here.
bool Reader::ReadOpening(Child& child) {
    child.line = lex_.Line();
    const char c = lex_.Peek();
    // Handlers read exactly as many values as announced, so surplus numbers at the end of a list
    // turn up where a nested object should start.
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        return Fail("unexpected number " + lex_.Excerpt() + "; a list holds more values than its count says");
    }
    child.type = lex_.Name();
    if (child.type.empty()) return Fail("unexpected " + lex_.Excerpt());
    lex_.SkipBlanks();
    if (lex_.Peek() != '{') {
        child.name = std::string(lex_.Name());
        if (child.name.empty()) return Fail("expected '{' after " + std::string(child.type) + ", found " + lex_.Excerpt());
        lex_.SkipBlanks();
        if (lex_.Peek() != '{') return Fail("expected '{' after " + Label(child) + ", found " + lex_.Excerpt());
    }
    lex_.Advance();
    lex_.SkipBlanks();
    if (lex_.Peek() == '<' && !lex_.Guid()) return Fail("unterminated GUID in " + Label(child));
    return true;
}

// "{ name }", "{ name <guid> }" or "{ <guid> }" in place of an object.
bool Reader::ReadReference(Child& child) {
    child.reference = true;
    child.line = lex_.Line();
    lex_.Advance();
    lex_.SkipBlanks();
    // The form with only a GUID leaves the name empty, which ListReference later refuses, as
    // materials are looked up by name.
    if (lex_.Peek() != '<') {
        child.name = std::string(lex_.Name());
        lex_.SkipBlanks();
    }
    if (lex_.Peek() == '<') {
        if (!lex_.Guid()) return Fail("unterminated GUID in a reference");
        lex_.SkipBlanks();
    }
    if (lex_.Peek() != '}') return Fail("expected '}' to close a reference, found " + lex_.Excerpt());
    lex_.Advance();
    return true;
}

// Skipping counts braces in a loop instead of recursing, so deep nesting in an unknown object
// cannot exhaust the stack. On failure the cursor is at the end of the input, so the message also
// gives the line where the object began.
bool Reader::SkipObject(const Child& child) {
    if (child.type != "template") LOG_DEBUG("xfile", "line %zu: skipping %s", child.line, Label(child).c_str());
    if (lex_.SkipBlock()) return true;
    return Fail("the file ends inside " + Label(child) + " opened on line " + std::to_string(child.line));
}

// --- values ------------------------------------------------------------

bool Reader::ReadCount(std::uint32_t& value, const char* what) {
    // The lexer leaves the cursor on the rejected token, which is what lets Excerpt show it in
    // each message.
    switch (lex_.Count(value)) {
    case Lexer::Number::Ok: return true;
    case Lexer::Number::Missing: return Fail(std::string("expected ") + what + ", found " + lex_.Excerpt());
    case Lexer::Number::Malformed: return Fail(std::string(what) + " is malformed: " + lex_.Excerpt());
    case Lexer::Number::OutOfRange: break;
    }
    return Fail(std::string(what) + " " + lex_.Excerpt() + " is too large");
}

// Reads a count and refuses it if the remaining input is too short, so callers can size their
// arrays from it. numbersPerItem must be the fewest numbers an item can take, or valid files would
// be turned away.
bool Reader::ReadListCount(std::uint32_t& count, unsigned numbersPerItem, const char* what, const char* items) {
    if (!ReadCount(count, what)) return false;
    // Each number needs at least one digit and something after it, hence two bytes: 1000 vertices
    // of 3 numbers need 6000 bytes. The 64-bit arithmetic holds even the largest count without
    // overflow.
    const std::uint64_t leastBytes = std::uint64_t{count} * numbersPerItem * 2;
    if (leastBytes <= lex_.Remaining()) return true;
    return Fail(std::to_string(count) + " " + items + " announced, more than the rest of the file can hold");
}

bool Reader::ReadFloats(float* out, std::size_t n, const char* what) {
    for (std::size_t i = 0; i < n; ++i) {
        switch (lex_.Float(out[i])) {
        // Continues the loop over the numbers, not the switch.
        case Lexer::Number::Ok: continue;
        case Lexer::Number::Missing: return Fail(std::string("expected a number in ") + what + ", found " + lex_.Excerpt());
        case Lexer::Number::Malformed: return Fail("malformed number " + lex_.Excerpt() + " in " + what);
        case Lexer::Number::OutOfRange: return Fail("number " + lex_.Excerpt() + " in " + what + " is out of range");
        }
    }
    return true;
}

// Reads one face of either vertex or normal indices. limit is the size of the array they point
// into, and expected is the vertex count to match, with 0 meaning that any count from 3 up will
// do.
bool Reader::ReadFace(std::vector<std::uint32_t>& face, std::size_t limit, std::size_t expected, std::size_t number,
                      const char* kind, const char* item, const char* items) {
    std::uint32_t count = 0;
    if (!ReadCount(count, "the vertex count of a face")) return false;
    // Named only on failure: this runs once per face.
    const auto name = [&] { return std::string(kind) + " " + std::to_string(number); };
    if (count < 3) return Fail(name() + " has " + std::to_string(count) + " vertices; a face needs at least 3");
    if (expected != 0 && count != expected) {
        return Fail(name() + " has " + std::to_string(count) + " vertices, but its face has " + std::to_string(expected));
    }
    // A face's own count needs the same test before the resize: a face announcing 1000000 vertices
    // must have 2000000 bytes left.
    if (std::uint64_t{count} * 2 > lex_.Remaining()) {
        return Fail(name() + " announces " + std::to_string(count) + " vertices, more than the rest of the file can hold");
    }
    face.resize(count);
    for (std::uint32_t& index : face) {
        if (!ReadCount(index, "a vertex index")) return false;
        // Checking here keeps every stored index within its array, so users of the records can
        // index without testing.
        if (index >= limit) {
            return Fail(name() + " refers to " + item + " " + std::to_string(index) + ", but there are only " +
                        std::to_string(limit) + " " + items);
        }
    }
    return true;
}

// --- objects -----------------------------------------------------------

bool Reader::TopMesh(const Child& child, Document& document) {
    // The reference stays valid during the read because nothing nested inside a top-level object
    // adds to the document's list.
    Object& object = document.objects.emplace_back();
    object.kind = Object::Kind::Mesh;
    return ReadMesh(child, object.mesh);
}

bool Reader::TopFrame(const Child& child, Document& document) {
    Object& object = document.objects.emplace_back();
    object.kind = Object::Kind::Frame;
    return ReadFrame(child, object.frame);
}

// A top-level material is no object of its own; it only serves references.
bool Reader::TopMaterial(const Child& child, Document&) {
    // The record is local and thrown away; what remains is the copy that ReadMaterial files under
    // the material's name.
    Material material;
    return ReadMaterial(child, material);
}

// Positions and faces come first and in fixed order. The nested objects after them may come in any
// order, since each is checked only against these two arrays.
bool Reader::ReadMesh(const Child& child, Mesh& mesh) {
    mesh.name = child.name;
    std::uint32_t vertexCount = 0;
    if (!ReadListCount(vertexCount, 3, "the vertex count", "vertices")) return false;
    mesh.positions.resize(vertexCount);
    for (Vec3& position : mesh.positions) {
        if (!ReadFloats(position.data(), 3, "the vertices")) return false;
    }
    std::uint32_t faceCount = 0;
    // A face takes at least four numbers: its vertex count and three indices.
    if (!ReadListCount(faceCount, 4, "the face count", "faces")) return false;
    mesh.faces.resize(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        if (!ReadFace(mesh.faces[i], vertexCount, 0, i, "face", "vertex", "vertices")) return false;
    }
    static constexpr ChildRow<Mesh> kRows[] = {
        {"MeshNormals", &Reader::ReadNormals},
        {"MeshTextureCoords", &Reader::ReadTextureCoords},
        {"MeshVertexColors", &Reader::ReadVertexColors},
        {"MeshMaterialList", &Reader::ReadMaterialList},
    };
    return ReadChildren<Mesh>(kRows, mesh);
}

bool Reader::ReadNormals(const Child&, Mesh& mesh) {
    std::uint32_t normalCount = 0;
    if (!ReadListCount(normalCount, 3, "the normal count", "normals")) return false;
    mesh.normals.resize(normalCount);
    for (Vec3& normal : mesh.normals) {
        if (!ReadFloats(normal.data(), 3, "the normals")) return false;
    }
    std::uint32_t faceCount = 0;
    if (!ReadListCount(faceCount, 4, "the face normal count", "face normals")) return false;
    // A count of zero is accepted and leaves faceNormals empty; any other count has to match the
    // faces one to one.
    if (faceCount != 0 && faceCount != mesh.faces.size()) {
        return Fail(std::to_string(faceCount) + " face normals for " + std::to_string(mesh.faces.size()) + " faces");
    }
    mesh.faceNormals.resize(faceCount);
    for (std::size_t i = 0; i < faceCount; ++i) {
        // Passing the size of the matching face makes the corners line up, so corner k of a face
        // has its normal at index k of the same entry.
        if (!ReadFace(mesh.faceNormals[i], normalCount, mesh.faces[i].size(), i, "face normal", "normal", "normals")) {
            return false;
        }
    }
    // With an empty table every nested object is skipped, and the call serves mainly to consume
    // the closing brace.
    return ReadChildren<Mesh>({}, mesh);
}

bool Reader::ReadTextureCoords(const Child&, Mesh& mesh) {
    std::uint32_t count = 0;
    if (!ReadListCount(count, 2, "the texture coordinate count", "texture coordinates")) return false;
    // Coordinates belong to vertices by position alone, so a shorter or longer list cannot be
    // assigned.
    if (count != mesh.positions.size()) {
        return Fail(std::to_string(count) + " texture coordinates for " + std::to_string(mesh.positions.size()) +
                    " vertices");
    }
    mesh.texcoords.resize(count);
    for (Vec2& uv : mesh.texcoords) {
        if (!ReadFloats(uv.data(), 2, "the texture coordinates")) return false;
    }
    return ReadChildren<Mesh>({}, mesh);
}

// Listed vertices get their colour; the others stay white.
bool Reader::ReadVertexColors(const Child&, Mesh& mesh) {
    std::uint32_t count = 0;
    // Five numbers per entry: the vertex index and four channels.
    if (!ReadListCount(count, 5, "the vertex colour count", "vertex colours")) return false;
    mesh.vertexColors.assign(mesh.positions.size(), Color4{1, 1, 1, 1});
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if (!ReadCount(index, "a vertex index")) return false;
        if (index >= mesh.positions.size()) {
            return Fail("vertex colour " + std::to_string(i) + " refers to vertex " + std::to_string(index) +
                        ", but there are only " + std::to_string(mesh.positions.size()) + " vertices");
        }
        Color4 color;
        if (!ReadFloats(color.data(), 4, "the vertex colours")) return false;
        for (float& channel : color) channel = Unit(channel);
        // Entries may come in any order, and if a vertex is listed twice the later colour wins.
        mesh.vertexColors[index] = color;
    }
    return ReadChildren<Mesh>({}, mesh);
}

// The indices come before the materials they refer to, so they are stored unchecked and tested
// only after the nested objects have been read.
bool Reader::ReadMaterialList(const Child&, Mesh& mesh) {
    // A second list in the same mesh replaces the first instead of adding to it.
    mesh.materials.clear();
    mesh.faceMaterials.clear();
    std::uint32_t materialCount = 0;
    // This count sizes nothing and is only compared for the log, so it needs no check against the
    // input length. The number of materials actually read is what counts.
    if (!ReadCount(materialCount, "the material count")) return false;
    std::uint32_t indexCount = 0;
    if (!ReadListCount(indexCount, 1, "the face material count", "face materials")) return false;
    if (indexCount > mesh.faces.size()) {
        return Fail(std::to_string(indexCount) + " face materials for " + std::to_string(mesh.faces.size()) + " faces");
    }
    mesh.faceMaterials.resize(indexCount);
    for (std::uint32_t& index : mesh.faceMaterials) {
        if (!ReadCount(index, "a material index")) return false;
    }
    static constexpr ChildRow<Mesh> kRows[] = {{"Material", &Reader::ListMaterial}};
    if (!ReadChildren<Mesh>(kRows, mesh, &Reader::ListReference)) return false;
    if (mesh.materials.size() != materialCount) {
        LOG_DEBUG("xfile", "material list announces %u materials and holds %zu", materialCount, mesh.materials.size());
    }
    // A shorter list leaves the remaining faces with its last material:
    // writers list a single index for a mesh of one material.
    if (!mesh.faceMaterials.empty()) mesh.faceMaterials.resize(mesh.faces.size(), mesh.faceMaterials.back());
    // Runs after the padding, so the repeated indices are covered too.
    for (std::size_t i = 0; i < mesh.faceMaterials.size(); ++i) {
        if (mesh.faceMaterials[i] >= mesh.materials.size()) {
            return Fail("face " + std::to_string(i) + " uses material " + std::to_string(mesh.faceMaterials[i]) +
                        ", but the list holds only " + std::to_string(mesh.materials.size()));
        }
    }
    return true;
}

bool Reader::ListMaterial(const Child& child, Mesh& mesh) {
    return ReadMaterial(child, mesh.materials.emplace_back());
}

bool Reader::ListReference(const Child& child, Mesh& mesh) {
    // Only materials read earlier in the input are found, so a reference has to follow the
    // definition it names.
    const auto found = named_.find(child.name);
    if (found == named_.end()) {
        return Fail(child.name.empty() ? std::string("a material referred to without a name")
                                       : "unknown material '" + child.name + "'");
    }
    // A reference of three bytes copies a whole material, names included;
    // what the copies take is bounded by the size of the input.
    const Material& material = found->second;
    const std::size_t bytes = sizeof(Material) + material.name.size() + material.texture.size() + material.texturePath.size();
    // The cost counts the fixed record and its three strings. It is compared before being
    // subtracted, so the unsigned budget cannot wrap below zero.
    if (bytes > referenceBudget_) {
        return Fail("too many references to material '" + child.name + "' for a file of this size");
    }
    referenceBudget_ -= bytes;
    mesh.materials.push_back(material);
    return true;
}

bool Reader::ReadMaterial(const Child& child, Material& material) {
    material.name = child.name;
    // Four numbers for the face colour, one for the power, and three each for the specular and
    // emissive colours.
    float values[11];
    if (!ReadFloats(values, 11, "the material")) return false;
    material.faceColor = {Unit(values[0]), Unit(values[1]), Unit(values[2]), Unit(values[3])};
    // The power is kept as written, while the colour channels around it are limited to 0..1.
    material.power = values[4];
    material.specular = {Unit(values[5]), Unit(values[6]), Unit(values[7])};
    material.emissive = {Unit(values[8]), Unit(values[9]), Unit(values[10])};
    static constexpr ChildRow<Material> kRows[] = {{"TextureFilename", &Reader::ReadTextureFilename}};
    if (!ReadChildren<Material>(kRows, material)) return false;
    // Filed only after the nested objects are read, so that copies include the texture. Materials
    // inside a mesh's list are filed as well, so later lists can refer to them; a repeated name
    // replaces the earlier entry.
    if (!material.name.empty()) named_[material.name] = material;
    return true;
}

bool Reader::ReadTextureFilename(const Child&, Material& material) {
    // The lexer's String skips nothing itself, so the cursor has to be brought to the opening
    // quote first.
    lex_.SkipBlanks();
    std::string_view name;
    if (!lex_.String(name)) return Fail("expected the texture file name in double quotes, found " + lex_.Excerpt());
    material.texture = std::string(name);
    // The name as written is kept beside the resolved path. An object with several of these
    // entries ends up with the last.
    material.texturePath = ResolveTexture(baseFolder_, name);
    return ReadChildren<Material>({}, material);
}

bool Reader::ReadFrame(const Child& child, Frame& frame) {
    // The depth counts the frames already open, so the 64th level is still read and the 65th is
    // refused.
    if (frameDepth_ >= kMaxFrameDepth) {
        Fail("frames are nested more than " + std::to_string(kMaxFrameDepth) + " deep");
        // Fail records the line of the cursor, which is already past the opening brace; the line
        // where the frame starts is more useful.
        error_.line = child.line;
        return false;
    }
    frame.name = child.name;
    static constexpr ChildRow<Frame> kRows[] = {
        {"FrameTransformMatrix", &Reader::ReadTransform},
        {"Mesh", &Reader::FrameMesh},
        {"Frame", &Reader::FrameChild},
    };
    ++frameDepth_;
    // The result is held back so that the depth is lowered again on success and on failure alike.
    const bool ok = ReadChildren<Frame>(kRows, frame);
    --frameDepth_;
    return ok;
}

bool Reader::FrameMesh(const Child& child, Frame& frame) { return ReadMesh(child, frame.meshes.emplace_back()); }

// Completes the recursion through ReadFrame. The new element stays in place meanwhile, because the
// nested read adds children only to that element and not to this list.
bool Reader::FrameChild(const Child& child, Frame& frame) { return ReadFrame(child, frame.children.emplace_back()); }

bool Reader::ReadTransform(const Child&, Frame& frame) {
    // Overwrites the identity the frame started with. If a frame holds several matrices, the last
    // one stands.
    if (!ReadFloats(frame.transform.data(), 16, "the FrameTransformMatrix")) return false;
    return ReadChildren<Frame>({}, frame);
}

}  // namespace platform::xfile
