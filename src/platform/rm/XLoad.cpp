/*
 * Turns parsed records into engine objects in one of three shapes: all meshes flattened into one
 * builder, a tree of frames, or separate top-level objects handed to a callback. Each path ends in
 * MeshBuilder::AppendParsed, which checks a mesh, converts it and appends it to a builder's data.
 * MeshBuilder::Load shows the full route: ReadXFile fills a document, FlattenDocument fills a
 * fresh builder, and its data is then moved across. The first failing HRESULT ends the work and
 * goes back to the caller.
 */
#include "platform/rm/XLoad.h"

#include "platform/sys/Log.h"

#include <map>
#include <vector>
#include <new>

namespace rm {

namespace xf = platform::xfile;

// The source is laid out for row vectors, so rows and columns swap: element 1 (row 0, column 1)
// lands in a.m[1][0]. Elements 12 to 14 are the translation; the fourth column (3, 7, 11 and 15)
// is not read.
Affine AffineFromXMatrix(const std::array<float, 16>& m) {
    Affine a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) a.m[col][row] = m[row * 4 + col];
    a.t = {m[12], m[13], m[14]};
    return a;
}

namespace {

D3DCOLOR ColorFrom(const xf::Color4& c) { return D3DRMCreateColorRGBA(c[0], c[1], c[2], c[3]); }

// The records promise valid indices; a mesh made by other code is checked
// again rather than trusted with memory.
bool Consistent(const xf::Mesh& mesh) {
    const std::size_t nv = mesh.positions.size(), nn = mesh.normals.size();
    // These lists are optional: empty means absent, otherwise the length must match exactly,
    // because entries are paired with vertices or faces by index.
    if (!mesh.texcoords.empty() && mesh.texcoords.size() != nv) return false;
    if (!mesh.vertexColors.empty() && mesh.vertexColors.size() != nv) return false;
    if (!mesh.faceNormals.empty() && mesh.faceNormals.size() != mesh.faces.size()) return false;
    if (!mesh.faceMaterials.empty() && mesh.faceMaterials.size() != mesh.faces.size()) return false;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        if (mesh.faces[f].size() < 3) return false;
        for (std::uint32_t v : mesh.faces[f])
            if (v >= nv) return false;
        if (!mesh.faceNormals.empty()) {
            if (mesh.faceNormals[f].size() != mesh.faces[f].size()) return false;
            for (std::uint32_t n : mesh.faceNormals[f])
                if (n >= nn) return false;
        }
        if (!mesh.faceMaterials.empty() && mesh.faceMaterials[f] >= mesh.materials.size()) return false;
    }
    return true;
}

}  // namespace

// Everything is gathered in a local MeshData and appended in one step at the end, so an
// inconsistent mesh or a failed allocation during conversion leaves the builder's data unchanged.
// place is baked into the positions and normals.
HRESULT MeshBuilder::AppendParsed(const xf::Mesh& mesh, const Affine& place) {
    if (!Consistent(mesh)) return D3DRMERR_BADFILE;
    MeshData d;
    try {
        d.positions.reserve(mesh.positions.size());
        for (const auto& p : mesh.positions) d.positions.push_back(place.Apply({p[0], p[1], p[2]}));
        // Directions take only the linear part, without the translation, and are brought back to
        // unit length because place may scale.
        for (const auto& n : mesh.normals) d.normals.push_back(Normalize(place.Linear({n[0], n[1], n[2]})));
        for (const auto& t : mesh.texcoords) d.uv.push_back({t[0], t[1]});
        for (const auto& c : mesh.vertexColors) d.vertexColors.push_back(ColorFrom(c));
        // One texture per distinct file, loaded once.
        std::map<std::string, std::uint16_t> loaded;
        std::vector<std::uint16_t> materialTexture(mesh.materials.size(), kNoTexture);
        for (std::size_t m = 0; m < mesh.materials.size(); ++m) {
            const std::string& path = mesh.materials[m].texturePath;
            if (path.empty()) continue;
            if (auto it = loaded.find(path); it != loaded.end()) {
                materialTexture[m] = it->second;
                continue;
            }
            CComPtr<Texture> tex;
            const HRESULT hr = Texture::FromFile(path, &tex);
            if (FAILED(hr)) {
                // The geometry is still worth showing; the faces keep their colour.
                LOG_WARNING("rm", "texture %s of mesh '%s' not loaded: %s", path.c_str(), mesh.name.c_str(),
                            DXResultText(hr));
            }
            // A failed load is remembered too, so a missing file shared by several materials is
            // tried and logged once per mesh.
            materialTexture[m] = loaded[path] = d.TextureIndex(tex);
        }
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
            const auto& face = mesh.faces[f];
            for (std::size_t k = 0; k < face.size(); ++k)
                d.corners.push_back({face[k], mesh.faceNormals.empty() ? kNoNormal : mesh.faceNormals[f][k]});
            // The corner total after this face: faces of 3 and 4 vertices push 3 and 7.
            d.faceStart.push_back(static_cast<std::uint32_t>(d.corners.size()));
            if (mesh.faceMaterials.empty()) {
                d.faceColor.push_back(m_color);
                d.faceTexture.push_back(kNoTexture);
            } else {
                const std::uint32_t m = mesh.faceMaterials[f];
                d.faceColor.push_back(ColorFrom(mesh.materials[m].faceColor));
                d.faceTexture.push_back(materialTexture[m]);
            }
        }
        m_data.Append(d);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    Touched();
    return S_OK;
}

// Works depth first. The smart pointers own the partly built tree until Detach, so any failure
// releases it and leaves *frame null.
HRESULT BuildFrame(const xf::Frame& source, bool rightHanded, Frame** frame) {
    if (!frame) return E_POINTER;
    *frame = nullptr;
    CComPtr<Frame> f;
    f.Attach(new (std::nothrow) Frame(rightHanded));
    if (!f) return E_OUTOFMEMORY;
    f->SetName(source.name.c_str());
    for (const xf::Mesh& mesh : source.meshes) {
        CComPtr<MeshBuilder> mb;
        HRESULT hr = MeshBuilder::Create(&mb);
        if (SUCCEEDED(hr)) hr = mb->AppendParsed(mesh, Affine{});
        if (SUCCEEDED(hr)) hr = mb->SetName(mesh.name.c_str());
        if (SUCCEEDED(hr)) hr = f->AddVisual(static_cast<IDirect3DRMMeshBuilder3*>(mb.p()));
        if (FAILED(hr)) return hr;
    }
    for (const xf::Frame& child : source.children) {
        CComPtr<Frame> c;
        HRESULT hr = BuildFrame(child, rightHanded, &c);
        if (SUCCEEDED(hr)) hr = f->AddChild(c);
        if (FAILED(hr)) return hr;
        // Attached while both were at the origin: the file's placement is
        // relative to the parent and goes on afterwards.
        c->SetLocal(AffineFromXMatrix(child.transform));
    }
    // A caller that attaches this frame to a parent sets the placement again afterwards, as the
    // loop above and DeliverObjects do.
    f->SetLocal(AffineFromXMatrix(source.transform));
    *frame = f.Detach();
    return S_OK;
}

namespace {

// found is shared by the whole walk. With a name, the first mesh that bears it is taken and later
// ones are passed over; without one, every mesh is taken. Frame names are not compared.
HRESULT FlattenFrame(const xf::Frame& frame, const Affine& parent, const std::string& name, MeshBuilder& into,
                     bool& found) {
    // Placements accumulate down the recursion: a mesh two frames deep is moved by its own frame's
    // matrix first, then by the outer one.
    const Affine place = parent * AffineFromXMatrix(frame.transform);
    for (const xf::Mesh& mesh : frame.meshes) {
        if (!name.empty() && (found || mesh.name != name)) continue;
        const HRESULT hr = into.AppendParsed(mesh, place);
        if (FAILED(hr)) return hr;
        found = true;
    }
    for (const xf::Frame& child : frame.children) {
        const HRESULT hr = FlattenFrame(child, place, name, into, found);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

// A failure can leave earlier meshes already appended to into, so a caller that must not keep a
// partial result passes a fresh builder, as Load does. A document without meshes gives
// D3DRMERR_NOTFOUND even when name is empty.
HRESULT FlattenDocument(const xf::Document& doc, const std::string& name, MeshBuilder& into) {
    bool found = false;
    for (const xf::Object& object : doc.objects) {
        HRESULT hr = S_OK;
        if (object.kind == xf::Object::Kind::Mesh) {
            if (!name.empty() && (found || object.mesh.name != name)) continue;
            hr = into.AppendParsed(object.mesh, Affine{});
            found = true;
        } else {
            hr = FlattenFrame(object.frame, Affine{}, name, into, found);
        }
        if (FAILED(hr)) return hr;
    }
    return found ? S_OK : D3DRMERR_NOTFOUND;
}

HRESULT ReadXFile(const std::string& path, xf::Document& doc) {
    xf::Error error;
    try {
        if (xf::ParseFile(path, doc, error)) return S_OK;
    } catch (const std::bad_alloc&) {
        LOG_WARNING("rm", "%s: out of memory while reading", path.c_str());
        return E_OUTOFMEMORY;
    }
    if (error.line) LOG_WARNING("rm", "%s:%zu: %s", path.c_str(), error.line, error.message.c_str());
    else LOG_WARNING("rm", "%s: %s", path.c_str(), error.message.c_str());
    return D3DRMERR_BADFILE;
}

// Every object is built before the first callback: a file that fails
// half-way delivers nothing.
HRESULT DeliverObjects(const xf::Document& doc, const std::string& name, const IID* const* kinds, DWORD kindCount,
                       D3DRMLOADCALLBACK callback, void* arg, Frame* parent, bool rightHanded) {
    // Null entries in kinds are passed over; a list holding nothing but nulls matches nothing.
    auto wanted = [&](const IID& kind) {
        if (kindCount == 0) return true;
        for (DWORD i = 0; i < kindCount; ++i)
            if (kinds[i] && *kinds[i] == kind) return true;
        return false;
    };
    // For a frame, both pointers refer to the same object: object is the reference given away,
    // frame the one used for attaching to parent and released with made. kind points at a global
    // IID, so it stays valid after the loop.
    struct Made {
        CComPtr<IDirect3DRMObject> object;
        const IID* kind;
        CComPtr<Frame> frame;
    };
    std::vector<Made> made;
    for (const auto& o : doc.objects) {
        const bool isMesh = o.kind == xf::Object::Kind::Mesh;
        const std::string& objectName = isMesh ? o.mesh.name : o.frame.name;
        // Names are compared at the top level only; unlike FlattenDocument, this does not search
        // inside frames.
        if (!name.empty() && objectName != name) continue;
        const IID& kind = isMesh ? IID_IDirect3DRMMeshBuilder3 : IID_IDirect3DRMFrame3;
        if (!wanted(kind)) continue;
        Made m{nullptr, &kind, nullptr};
        if (isMesh) {
            CComPtr<MeshBuilder> mb;
            HRESULT hr = MeshBuilder::Create(&mb);
            if (SUCCEEDED(hr)) hr = mb->AppendParsed(o.mesh, Affine{});
            if (FAILED(hr)) return hr;
            mb->SetName(o.mesh.name.c_str());
            m.object = static_cast<IDirect3DRMMeshBuilder3*>(mb.p());
        } else {
            const HRESULT hr = BuildFrame(o.frame, rightHanded, &m.frame);
            if (FAILED(hr)) return hr;
            m.object = static_cast<IDirect3DRMFrame3*>(m.frame.p());
        }
        made.push_back(std::move(m));
    }
    if (made.empty()) return D3DRMERR_NOTFOUND;
    for (Made& m : made) {
        if (parent && m.frame) {
            // The placement is saved and put back around AddChild, so the file's matrix holds
            // relative to parent whatever attaching did to it.
            const Affine local = m.frame->Local();
            parent->AddChild(m.frame);
            m.frame->SetLocal(local);
        }
        // The callback owns the reference it is handed.
        if (callback) callback(m.object.Detach(), *m.kind, arg);
    }
    return S_OK;
}


HRESULT MeshBuilder::Load(const char* fileName, const char* name, D3DRMLOADOPTIONS flags, void* textureCallback,
                          void* arg) {
    if (!fileName) return E_POINTER;
    // AppendParsed loads textures itself, so a texture callback is refused, as is any source but a
    // file.
    if (flags != D3DRMLOAD_FROMFILE || textureCallback) return E_INVALIDARG;
    xf::Document doc;
    HRESULT hr = ReadXFile(fileName, doc);
    if (FAILED(hr)) return hr;
    // Built aside, so a file that fails half-way leaves this builder as it was.
    CComPtr<MeshBuilder> fresh;
    hr = MeshBuilder::Create(&fresh);
    if (FAILED(hr)) return hr;
    fresh->m_perspective = m_perspective;
    hr = FlattenDocument(doc, name ? name : "", *fresh);
    if (FAILED(hr)) return hr;
    // Replaces the old geometry rather than adding to it. AppendParsed called Touched on fresh, so
    // this builder needs its own call.
    m_data = std::move(fresh->m_data);
    Touched();
    return S_OK;
}

}  // namespace rm
