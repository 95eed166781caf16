// The mesh builder: geometry held as flat arrays so that the renderer and the
// 3-D transforms work on them directly. Platform-internal.
#pragma once

#include "platform/rm/Math3D.h"
#include "platform/rm/Texture.h"

#include <cstdint>
#include <vector>

namespace platform::xfile {
struct Mesh;
}

namespace rm {

extern const IID IID_RMMeshImpl;

inline constexpr std::uint32_t kNoNormal = 0xFFFFFFFFu;
inline constexpr std::uint16_t kNoTexture = 0xFFFF;

struct Corner {
    std::uint32_t vertex;
    std::uint32_t normal;  // kNoNormal: the vertex's generated normal
};

struct Vec2 {
    float u = 0, v = 0;
};

// Invariants: every corner's vertex < positions.size() and normal <
// normals.size() or kNoNormal; uv and vertexColors are empty or one per
// vertex; faceStart has one entry per face plus a final one (corners.size());
// faceColor and faceTexture have one entry per face; faceTexture indexes textures.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<D3DCOLOR> vertexColors;
    std::vector<Corner> corners;
    std::vector<std::uint32_t> faceStart{0};
    std::vector<D3DCOLOR> faceColor;
    std::vector<std::uint16_t> faceTexture;
    std::vector<CComPtr<Texture>> textures;

    std::size_t FaceCount() const { return faceStart.size() - 1; }
    std::uint32_t FaceSize(std::size_t f) const { return faceStart[f + 1] - faceStart[f]; }
    void Clear() { *this = MeshData(); }
    // Appends other, renumbering its indices; textures are shared.
    void Append(const MeshData& other);
    // Index of texture in textures (added when new); kNoTexture for null or
    // when the table is full.
    std::uint16_t TextureIndex(Texture* texture);
};

class MeshBuilder final : public RMObject<IDirect3DRMMeshBuilder3> {
public:
    static HRESULT Create(MeshBuilder** builder);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT Empty(DWORD flags) override;
    HRESULT Load(const char* fileName, const char* name, D3DRMLOADOPTIONS flags, void* textureCallback,
                 void* arg) override;
    HRESULT AddMeshBuilder(IDirect3DRMMeshBuilder3* other, DWORD flags) override;
    HRESULT GetBox(D3DRMBOX* box) override;
    HRESULT SetPerspective(BOOL perspective) override;
    BOOL GetPerspective() override { return m_perspective; }
    int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    int AddFace(DWORD count, const DWORD* vertices, const DWORD* normals) override;
    HRESULT SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT GetVertex(DWORD index, D3DVECTOR* position) override;
    HRESULT SetVertexColor(DWORD index, D3DCOLOR color) override;
    HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) override;
    HRESULT GetTextureCoordinates(DWORD index, D3DVALUE* u, D3DVALUE* v) override;
    HRESULT SetColor(D3DCOLOR color) override;
    HRESULT SetFaceColor(DWORD face, D3DCOLOR color) override;
    HRESULT SetTexture(IDirect3DRMTexture3* texture) override;
    HRESULT SetFaceTexture(DWORD face, IDirect3DRMTexture3* texture) override;
    HRESULT GenerateNormals(D3DVALUE creaseAngle, DWORD flags) override;
    int GetVertexCount() override { return static_cast<int>(m_data.positions.size()); }
    int GetFaceCount() override { return static_cast<int>(m_data.FaceCount()); }
    int GetNormalCount() override { return static_cast<int>(m_data.normals.size()); }
    HRESULT GetFace(DWORD face, DWORD* count, DWORD* vertices, DWORD capacity) override;

    // Direct access for the renderer and the transforms. A writer calls
    // Touched() after changing the data.
    const MeshData& Data() const { return m_data; }
    MeshData& MutableData() { return m_data; }
    void Touched() { ++m_generation; }
    std::uint32_t Generation() const { return m_generation; }
    // Per-vertex normals averaged from the faces around each vertex, for
    // corners without a normal of their own; recomputed after a change.
    const std::vector<Vec3>& VertexNormals();

    // Appends a parsed mesh, its points mapped by place (normals by the
    // place's linear part). Textures are looked up by their resolved paths.
    HRESULT AppendParsed(const platform::xfile::Mesh& mesh, const Affine& place);

private:
    MeshBuilder() = default;
    MeshData m_data;
    BOOL m_perspective = TRUE;
    D3DCOLOR m_color = 0xFFFFFFFFu;  // colour of faces added from now on
    std::uint32_t m_generation = 1;
    std::vector<Vec3> m_vertexNormals;
    std::uint32_t m_vertexNormalsGeneration = 0;
};

CComPtr<MeshBuilder> MeshFrom(IUnknown* object);

// The geometric normal of a face (Newell's method: any planar or nearly
// planar polygon); zero for a degenerate face.
Vec3 FaceNormal(const MeshData& mesh, std::size_t face);

}  // namespace rm
