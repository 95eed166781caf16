/*
 * Stores and edits a polygon mesh as flat arrays: faces are runs of corners, and a corner names a
 * position and optionally a normal by index. MeshBuilder checks indices and arguments, changes its
 * MeshData and calls Touched after a successful change, so that VertexNormals can tell by
 * generation when its cached result is out of date. Texture coordinates and vertex colours are
 * optional arrays, either empty or as long as the positions. Faces refer to textures by a small
 * index into a list shared by the mesh.
 */
#include "platform/rm/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace rm {

const IID IID_RMMeshImpl = {0x7D3E51A1, 0x1B2C, 0x4E6F, {0x8A, 0x11, 0x52, 0x0C, 0x9D, 0x43, 0x6B, 0x02}};

// Querying the implementation id gives access to m_data behind the interface. The returned pointer
// owns the reference that the query added.
CComPtr<MeshBuilder> MeshFrom(IUnknown* object) {
    CComPtr<MeshBuilder> m;
    if (object) object->QueryInterface(IID_RMMeshImpl, reinterpret_cast<void**>(&m));
    return m;
}

// The sizes before the append become the offsets for the appended indices, so they are taken
// before any array grows. The other mesh must not be this same object, since its arrays are read
// while these grow; AddMeshBuilder makes a copy for that case.
void MeshData::Append(const MeshData& other) {
    const auto v0 = static_cast<std::uint32_t>(positions.size());
    const auto n0 = static_cast<std::uint32_t>(normals.size());
    const auto c0 = static_cast<std::uint32_t>(corners.size());
    // Per-vertex arrays stay all-or-nothing: fill the side that lacks them.
    if (!other.uv.empty() || !uv.empty()) {
        uv.resize(v0);
        if (other.uv.empty()) uv.resize(v0 + other.positions.size());
        else uv.insert(uv.end(), other.uv.begin(), other.uv.end());
    }
    if (!other.vertexColors.empty() || !vertexColors.empty()) {
        // Padding is white for colours and zero for texture coordinates. Four uncoloured vertices
        // followed by three coloured ones give four white entries and then the three given
        // colours.
        vertexColors.resize(v0, 0xFFFFFFFFu);
        if (other.vertexColors.empty()) vertexColors.resize(v0 + other.positions.size(), 0xFFFFFFFFu);
        else vertexColors.insert(vertexColors.end(), other.vertexColors.begin(), other.vertexColors.end());
    }
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    corners.reserve(corners.size() + other.corners.size());
    // Vertex and normal numbers shift by what was already here. kNoNormal is a marker and not an
    // index, so it must pass through unshifted.
    for (const Corner& c : other.corners)
        corners.push_back({c.vertex + v0, c.normal == kNoNormal ? kNoNormal : c.normal + n0});
    // faceStart has one entry more than there are faces, the last being the end of the corners.
    // The other mesh's leading 0 is skipped because our last entry already serves as that start:
    // {0, 3} and {0, 4} join to {0, 3, 7}.
    for (std::size_t f = 1; f < other.faceStart.size(); ++f) faceStart.push_back(other.faceStart[f] + c0);
    faceColor.insert(faceColor.end(), other.faceColor.begin(), other.faceColor.end());
    // Texture numbers are only valid within their own mesh, so each is looked up again by pointer.
    // A texture both meshes use keeps a single entry here.
    for (std::uint16_t t : other.faceTexture)
        faceTexture.push_back(t == kNoTexture ? kNoTexture : TextureIndex(other.textures[t]));
}

// Finds the texture or appends it, so a pointer occurs once in the list. kNoTexture comes back for
// null and also when the list is full; SetFaceTexture tells these apart.
std::uint16_t MeshData::TextureIndex(Texture* texture) {
    if (!texture) return kNoTexture;
    for (std::size_t i = 0; i < textures.size(); ++i)
        if (textures[i].p() == texture) return static_cast<std::uint16_t>(i);
    // The value kNoTexture is reserved, so the list stops growing before an index could equal it.
    if (textures.size() >= kNoTexture) return kNoTexture;
    textures.emplace_back(texture);
    return static_cast<std::uint16_t>(textures.size() - 1);
}

// Sums over the edges of the polygon instead of crossing two of them, so collinear leading corners
// or a slightly bent face still give a usable direction. The square (0,0,0), (1,0,0), (1,1,0),
// (0,1,0) sums to (0, 0, 2) and yields +z; reversing the corner order flips the sign. A face
// without area yields the zero vector.
Vec3 FaceNormal(const MeshData& mesh, std::size_t face) {
    const std::uint32_t s = mesh.faceStart[face], n = mesh.FaceSize(face);
    Vec3 sum;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vec3 a = mesh.positions[mesh.corners[s + i].vertex];
        // The modulo closes the outline by joining the last corner to the first.
        const Vec3 b = mesh.positions[mesh.corners[s + (i + 1) % n].vertex];
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    return Normalize(sum);
}

HRESULT MeshBuilder::Create(MeshBuilder** builder) {
    if (!builder) return E_POINTER;
    *builder = new (std::nothrow) MeshBuilder;
    return *builder ? S_OK : E_OUTOFMEMORY;
}

HRESULT MeshBuilder::QueryInterface(REFIID iid, void** object) {
    if (object && iid == IID_RMMeshImpl) {
        *object = this;
        AddRef();
        return S_OK;
    }
    return Answer(iid, object, {&IID_IDirect3DRMVisual, &IID_IDirect3DRMMeshBuilder3});
}

// Clears the mesh data only; m_color and m_perspective are not reset here, so faces added later
// still take the current colour.
HRESULT MeshBuilder::Empty(DWORD flags) {
    if (flags) return E_INVALIDARG;
    m_data.Clear();
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::AddMeshBuilder(IDirect3DRMMeshBuilder3* other, DWORD flags) {
    if (!other) return E_POINTER;
    if (flags) return E_INVALIDARG;
    CComPtr<MeshBuilder> m = MeshFrom(other);
    if (!m) return D3DRMERR_BADOBJECT;
    try {
        if (m.p() == this) {
            // Inserting a vector's own range into itself is not allowed, as growth may move the
            // elements being read. The copy gives Append a stable source.
            const MeshData copy = m_data;
            m_data.Append(copy);
        } else {
            m_data.Append(m->m_data);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::GetBox(D3DRMBOX* box) {
    if (!box) return E_POINTER;
    if (m_data.positions.empty()) return D3DRMERR_BOXNOTSET;
    // Starting from the first vertex and not from zero keeps the origin out of the box unless the
    // mesh reaches it. Vertices that no face uses count too.
    Vec3 lo = m_data.positions[0], hi = lo;
    for (const Vec3& p : m_data.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    box->min = {lo.x, lo.y, lo.z};
    box->max = {hi.x, hi.y, hi.z};
    return S_OK;
}

HRESULT MeshBuilder::SetPerspective(BOOL perspective) {
    m_perspective = perspective ? TRUE : FALSE;
    Touched();
    return S_OK;
}

int MeshBuilder::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (m_data.positions.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return -1;
    try {
        m_data.positions.push_back({x, y, z});
        // The optional arrays grow only if they are in use, which keeps them either empty or equal
        // in length to the positions.
        if (!m_data.uv.empty()) m_data.uv.push_back({});
        if (!m_data.vertexColors.empty()) m_data.vertexColors.push_back(0xFFFFFFFFu);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Touched();
    return static_cast<int>(m_data.positions.size() - 1);
}

int MeshBuilder::AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (m_data.normals.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return -1;
    try {
        // Stored at unit length; a zero vector is kept as zero.
        m_data.normals.push_back(Normalize({x, y, z}));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Touched();
    return static_cast<int>(m_data.normals.size() - 1);
}

// Returns the new face's index, or -1. Without normals the corners are marked kNoNormal, and the
// face starts with the current colour and no texture.
int MeshBuilder::AddFace(DWORD count, const DWORD* vertices, const DWORD* normals) {
    if (count < 3 || !vertices) return -1;
    // All indices are checked before anything is stored, so a face refused here leaves the mesh
    // unchanged. It also means vertices and normals must be added before the faces that use them.
    for (DWORD i = 0; i < count; ++i) {
        if (vertices[i] >= m_data.positions.size()) return -1;
        if (normals && normals[i] >= m_data.normals.size()) return -1;
    }
    if (m_data.FaceCount() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) return -1;
    try {
        for (DWORD i = 0; i < count; ++i) m_data.corners.push_back({vertices[i], normals ? normals[i] : kNoNormal});
        // Records the end of this face, which is also the start of the next: a triangle and then a
        // quad give {0, 3, 7}.
        m_data.faceStart.push_back(static_cast<std::uint32_t>(m_data.corners.size()));
        m_data.faceColor.push_back(m_color);
        m_data.faceTexture.push_back(kNoTexture);
    } catch (const std::bad_alloc&) {
        m_data.corners.resize(m_data.faceStart.back());
        m_data.faceStart.resize(m_data.faceColor.size() + 1);
        m_data.faceColor.resize(m_data.faceStart.size() - 1);
        m_data.faceTexture.resize(m_data.faceColor.size());
        return -1;
    }
    Touched();
    return static_cast<int>(m_data.FaceCount() - 1);
}

HRESULT MeshBuilder::SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (index >= m_data.positions.size()) return D3DRMERR_BADVALUE;
    m_data.positions[index] = {x, y, z};
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::GetVertex(DWORD index, D3DVECTOR* position) {
    if (!position) return E_POINTER;
    if (index >= m_data.positions.size()) return D3DRMERR_BADVALUE;
    const Vec3 p = m_data.positions[index];
    *position = {p.x, p.y, p.z};
    return S_OK;
}

HRESULT MeshBuilder::SetVertexColor(DWORD index, D3DCOLOR color) {
    if (index >= m_data.positions.size()) return D3DRMERR_BADVALUE;
    try {
        // The first colour given to any vertex creates the whole array, with the other vertices
        // white. On later calls the size already fits and nothing changes.
        m_data.vertexColors.resize(m_data.positions.size(), 0xFFFFFFFFu);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_data.vertexColors[index] = color;
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) {
    if (index >= m_data.positions.size()) return D3DRMERR_BADVALUE;
    try {
        m_data.uv.resize(m_data.positions.size());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_data.uv[index] = {u, v};
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::GetTextureCoordinates(DWORD index, D3DVALUE* u, D3DVALUE* v) {
    if (!u || !v) return E_POINTER;
    if (index >= m_data.positions.size()) return D3DRMERR_BADVALUE;
    // A mesh without texture coordinates reads as zero, and reading does not create the array.
    const Vec2 t = m_data.uv.empty() ? Vec2{} : m_data.uv[index];
    *u = t.u;
    *v = t.v;
    return S_OK;
}

// Applies to the present faces and, through m_color, to those added later. SetFaceColor by
// contrast changes one face and leaves both m_color and the vertex colours alone.
HRESULT MeshBuilder::SetColor(D3DCOLOR color) {
    m_color = color;
    std::fill(m_data.faceColor.begin(), m_data.faceColor.end(), color);
    // The colour of the faces wins over colours given per vertex.
    m_data.vertexColors.clear();
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::SetFaceColor(DWORD face, D3DCOLOR color) {
    if (face >= m_data.FaceCount()) return D3DRMERR_BADVALUE;
    m_data.faceColor[face] = color;
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::SetTexture(IDirect3DRMTexture3* texture) {
    CComPtr<Texture> t = TextureFrom(texture);
    if (texture && !t) return D3DRMERR_BADOBJECT;
    if (!t) {
        m_data.textures.clear();
        std::fill(m_data.faceTexture.begin(), m_data.faceTexture.end(), kNoTexture);
    } else {
        m_data.textures.clear();
        // The list was just emptied, so the index is 0 and the mesh drops its references to the
        // earlier textures.
        const std::uint16_t index = m_data.TextureIndex(t);
        std::fill(m_data.faceTexture.begin(), m_data.faceTexture.end(), index);
    }
    Touched();
    return S_OK;
}

HRESULT MeshBuilder::SetFaceTexture(DWORD face, IDirect3DRMTexture3* texture) {
    if (face >= m_data.FaceCount()) return D3DRMERR_BADVALUE;
    CComPtr<Texture> t = TextureFrom(texture);
    if (texture && !t) return D3DRMERR_BADOBJECT;
    const std::uint16_t index = m_data.TextureIndex(t);
    // With a real texture, kNoTexture can only mean that the list is full, so the face keeps what
    // it had.
    if (t && index == kNoTexture) return E_OUTOFMEMORY;
    m_data.faceTexture[face] = index;
    Touched();
    return S_OK;
}

// Replaces all normals, including those set through AddNormal. Each corner belongs to exactly one
// vertex's list and ends up in exactly one group, so no corner keeps an index into the old array.
HRESULT MeshBuilder::GenerateNormals(D3DVALUE creaseAngle, DWORD flags) {
    if (flags) return E_INVALIDARG;
    // Written as a negation so that NaN is refused along with negative angles.
    if (!(creaseAngle >= 0)) return D3DRMERR_BADVALUE;
    const std::size_t faces = m_data.FaceCount();
    std::vector<Vec3> faceNormals(faces);
    for (std::size_t f = 0; f < faces; ++f) faceNormals[f] = FaceNormal(m_data, f);
    // Corners of one vertex whose faces lie within the crease angle of each
    // other's average share a normal; the rest keep their face's own.
    std::vector<std::vector<std::uint32_t>> cornersOf(m_data.positions.size());
    for (std::size_t f = 0; f < faces; ++f)
        for (std::uint32_t c = m_data.faceStart[f]; c < m_data.faceStart[f + 1]; ++c)
            cornersOf[m_data.corners[c].vertex].push_back(c);
    std::vector<std::uint32_t> faceOfCorner(m_data.corners.size());
    for (std::size_t f = 0; f < faces; ++f)
        for (std::uint32_t c = m_data.faceStart[f]; c < m_data.faceStart[f + 1]; ++c)
            faceOfCorner[c] = static_cast<std::uint32_t>(f);
    // The cosine rises again beyond pi, so a larger angle would wrongly narrow the groups. Capped
    // at pi, it admits every face.
    const float cosCrease = std::cos(std::min(creaseAngle, 3.14159265f));
    std::vector<Vec3> normals;
    for (const auto& list : cornersOf) {
        std::vector<bool> done(list.size(), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (done[i]) continue;
            // The first corner not yet grouped sets the direction the others are compared with,
            // not a running average, so the grouping can depend on face order. At a cube's corner
            // the faces have dot product 0: an angle of 1.0 (cosine 0.54) gives three normals,
            // while 1.6 (cosine -0.03) gives one shared diagonal.
            const Vec3 seed = faceNormals[faceOfCorner[list[i]]];
            Vec3 sum;
            std::vector<std::size_t> group;
            for (std::size_t j = i; j < list.size(); ++j) {
                if (done[j]) continue;
                const Vec3 n = faceNormals[faceOfCorner[list[j]]];
                // The seed joins without the test, since a face without area has a zero normal and
                // would fail against itself.
                if (j == i || Dot(n, seed) >= cosCrease) {
                    sum = sum + n;
                    group.push_back(j);
                    done[j] = true;
                }
            }
            Vec3 n = Normalize(sum);
            // Opposite faces can cancel out under a wide crease angle; the seed's own normal then
            // stands in.
            if (Length(n) == 0) n = seed;
            const auto index = static_cast<std::uint32_t>(normals.size());
            normals.push_back(n);
            for (std::size_t j : group) m_data.corners[list[j]].normal = index;
        }
    }
    m_data.normals = std::move(normals);
    Touched();
    return S_OK;
}

// Can be called twice: first without vertices to learn the count, then with a large enough array.
// The count is written even when the capacity is too small, but no vertex is.
HRESULT MeshBuilder::GetFace(DWORD face, DWORD* count, DWORD* vertices, DWORD capacity) {
    if (!count) return E_POINTER;
    if (face >= m_data.FaceCount()) return D3DRMERR_BADVALUE;
    const std::uint32_t n = m_data.FaceSize(face);
    *count = n;
    if (!vertices) return S_OK;
    if (capacity < n) return D3DRMERR_BADVALUE;
    for (std::uint32_t i = 0; i < n; ++i) vertices[i] = m_data.corners[m_data.faceStart[face] + i].vertex;
    return S_OK;
}

// Smooth normals, one per vertex, computed on demand and kept apart from m_data.normals. The
// reference is to the cache itself, so a later call after a change rewrites what the caller holds.
const std::vector<Vec3>& MeshBuilder::VertexNormals() {
    if (m_vertexNormalsGeneration == m_generation && m_vertexNormals.size() == m_data.positions.size())
        return m_vertexNormals;
    m_vertexNormals.assign(m_data.positions.size(), Vec3{});
    for (std::size_t f = 0; f < m_data.FaceCount(); ++f) {
        const Vec3 n = FaceNormal(m_data, f);
        // Each corner adds a unit normal, so large and small faces weigh the same. A vertex
        // without faces keeps the zero vector, which Normalize leaves as it is.
        for (std::uint32_t c = m_data.faceStart[f]; c < m_data.faceStart[f + 1]; ++c)
            m_vertexNormals[m_data.corners[c].vertex] = m_vertexNormals[m_data.corners[c].vertex] + n;
    }
    for (Vec3& n : m_vertexNormals) n = Normalize(n);
    m_vertexNormalsGeneration = m_generation;
    return m_vertexNormals;
}

}  // namespace rm
