/*
 * Turns one row of the transform table into a COM object that builds a mesh from up to two meshes
 * or images. Setup connects inputs and output, the setters adjust progress and properties, and
 * Execute hands the connected data to the row's build function and moves the result into the
 * output mesh builder. MapBoundsIn2Out gathers its inputs through the same private step but calls
 * the row's bounds function and leaves the output alone. The free functions at the top measure a
 * mesh for the builders and bounds.
 */
#include "platform/rm/MeshTransform.h"

#include "platform/dx/PixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

namespace rm {

// Covers every position, including vertices that no face uses.
D3DRMBOX BoxOf(const MeshData& mesh) {
    D3DRMBOX box{};
    if (mesh.positions.empty()) return box;
    // Starting from the first vertex rather than from zero keeps the origin out of the box: x
    // values 2 and 5 give 2..5, not 0..5.
    Vec3 lo = mesh.positions[0], hi = lo;
    for (const Vec3& p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    box.min = {lo.x, lo.y, lo.z};
    box.max = {hi.x, hi.y, hi.z};
    return box;
}

// The middle of the box, not the average of the vertices: x values 0, 0, 0 and 4 give 2, not 1, so
// crowded vertices do not pull the centre.
Vec3 CentreOf(const D3DRMBOX& b) {
    return {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
}

// With aroundY the height is ignored, which gives the radius of a vertical cylinder: an offset of
// (3, 12, 4) counts as 5 instead of 13. An empty mesh gives 0.
float RadiusAbout(const MeshData& mesh, Vec3 c, bool aroundY) {
    float r = 0;
    for (const Vec3& p : mesh.positions) {
        const Vec3 d = p - c;
        r = std::max(r, aroundY ? std::sqrt(d.x * d.x + d.z * d.z) : Length(d));
    }
    return r;
}

namespace {

class MeshTransform final : public RefCounted,
                            public IDXTransform,
                            public IDXEffect,
                            public ISpecifyPropertyPages,
                            public IDXTPropertyDescription {
public:
    // Values start at the table's defaults, in table order, so one index serves both m_values and
    // m_kind.properties. The vector is not resized afterwards.
    explicit MeshTransform(const MeshTransformKind& kind) : m_kind(kind) {
        for (const auto& p : kind.properties) m_values.push_back(p.defaultValue);
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is answered through the IDXTransform base each time, since COM compares objects
        // by that pointer. The property page interface is offered only by kinds that have
        // properties.
        if (iid == IID_IUnknown || iid == IID_IDXTransform || iid == IID_IDXBaseObject)
            *object = static_cast<IDXTransform*>(this);
        else if (iid == IID_IDXEffect)
            *object = static_cast<IDXEffect*>(this);
        else if (iid == IID_ISpecifyPropertyPages && !m_kind.properties.empty())
            *object = static_cast<ISpecifyPropertyPages*>(this);
        else if (iid == IID_IDXTPropertyDescription)
            *object = static_cast<IDXTPropertyDescription*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetGenerationId(ULONG* id) override {
        if (!id) return E_POINTER;
        *id = m_generation;
        return S_OK;
    }
    HRESULT IncrementGenerationId(BOOL) override {
        ++m_generation;
        return S_OK;
    }

    HRESULT Setup(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs, ULONG outputCount,
                  DWORD flags) override {
        // Setup with no inputs and no outputs disconnects everything; Execute then fails as
        // uninitialized until the next successful Setup.
        if (inputCount == 0 && outputCount == 0) {
            m_output.Release();
            for (int i = 0; i < 2; ++i) {
                m_mesh[i].Release();
                m_image[i].Release();
            }
            ++m_generation;
            return S_OK;
        }
        // Fewer inputs than the kind lists may be given; the loop below treats the rest as null
        // and refuses only the required ones. Image Cube thus accepts one image or two.
        if (outputCount != 1 || inputCount > m_kind.inputCount) return E_INVALIDARG;
        if ((inputCount && !inputs) || !outputs) return E_POINTER;
        CComPtr<MeshBuilder> out = MeshFrom(outputs[0]);
        if (!out) return outputs[0] ? DXTERR_BAD_INPUT : E_INVALIDARG;
        // Connections are collected in locals and stored only after every check has passed, so a
        // failed Setup leaves the earlier ones in place.
        CComPtr<MeshBuilder> mesh[2];
        CComPtr<dx::DxSurface> image[2];
        for (ULONG i = 0; i < m_kind.inputCount; ++i) {
            IUnknown* given = i < inputCount ? inputs[i] : nullptr;
            if (!given) {
                if (i < m_kind.required) return E_INVALIDARG;
                continue;
            }
            if (m_kind.inputs[i] == InputKind::Mesh) {
                mesh[i] = MeshFrom(given);
                if (!mesh[i]) return DXTERR_BAD_INPUT;
                // The output is emptied and rebuilt while inputs are read.
                if (mesh[i].p() == out.p()) return E_INVALIDARG;
            } else {
                image[i] = dx::SurfaceFrom(given);
                if (!image[i]) return DXTERR_BAD_INPUT;
            }
        }
        m_output = out;
        for (int i = 0; i < 2; ++i) {
            m_mesh[i] = mesh[i];
            m_image[i] = image[i];
            // Cached textures belong to the former images. Another image could have the same
            // generation number, so the number alone would not show that the texture is stale.
            m_texture[i].Release();
            m_textureSource[i] = 0;
        }
        ++m_generation;
        return S_OK;
    }

    HRESULT Execute(const GUID* requestId, const DXBNDS* clip, const DXVEC* placement) override {
        if (!m_output) return DXTERR_UNINITIALIZED;
        // Declared here rather than in Inputs so that the images stay locked until the builder has
        // finished reading them.
        std::optional<dx::ScopedSurfaceLock> locks[2];
        MeshInputs in;
        HRESULT hr = Inputs(in, locks);
        if (FAILED(hr)) return hr;
        // The builder fills a separate mesh, so a failure or lack of memory halfway leaves the
        // output with its former contents.
        MeshData built;
        try {
            hr = m_kind.build(in, m_progress, built);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        if (FAILED(hr)) return hr;
        // Replaces the whole output, then advances its generation, as MeshBuilder asks of anyone
        // who writes through MutableData.
        m_output->MutableData() = std::move(built);
        m_output->Touched();
        return S_OK;
    }

    // The input bounds are checked for null but otherwise unused; the result comes from the
    // connected inputs and properties. Progress plays no part, because the row's box holds at any
    // progress.
    HRESULT MapBoundsIn2Out(const DXBNDS* inBounds, ULONG inCount, ULONG outIndex, DXBNDS* outBounds) override {
        if (!outBounds) return E_POINTER;
        if (outIndex != 0) return E_INVALIDARG;
        if (inCount && !inBounds) return E_POINTER;
        std::optional<dx::ScopedSurfaceLock> locks[2];
        MeshInputs in;
        HRESULT hr = Inputs(in, locks);
        if (FAILED(hr)) return hr;
        D3DRMBOX box{};
        hr = m_kind.bounds(in, &box);
        if (FAILED(hr)) return hr;
        // Rounding in a builder may move a point by a few units in the last
        // place past the exact limit: the bounds allow for it.
        const float slack = 1e-5f * std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z,
                                              std::fabs(box.min.x), std::fabs(box.max.x), std::fabs(box.min.y),
                                              std::fabs(box.max.y), std::fabs(box.min.z), std::fabs(box.max.z), 1.0f});
        // The slack follows the largest extent or coordinate, because float rounding grows with
        // magnitude: a box from -1 to 1 on each axis widens by 0.00002 per side, while one
        // reaching x = 1000 widens by about 0.01. The 1.0 in the list keeps the slack at 0.00001
        // or more for tiny meshes.
        box.min = {box.min.x - slack, box.min.y - slack, box.min.z - slack};
        box.max = {box.max.x + slack, box.max.y + slack, box.max.z + slack};
        *outBounds = DXBNDS{};
        outBounds->eType = DXBT_CONTINUOUS;
        outBounds->u.C[DXB_X] = {box.min.x, box.max.x};
        outBounds->u.C[DXB_Y] = {box.min.y, box.max.y};
        outBounds->u.C[DXB_Z] = {box.min.z, box.max.z};
        outBounds->u.C[DXB_T] = {0.0f, 1.0f};
        return S_OK;
    }

    HRESULT GetMiscFlags(DWORD* flags) override {
        if (!flags) return E_POINTER;
        *flags = m_options;
        return S_OK;
    }
    HRESULT SetMiscFlags(DWORD flags) override {
        // A mesh has nothing to blend with or dither; the options are kept.
        if (flags & ~DXTMF_OPTION_MASK) return E_INVALIDARG;
        // Just these two bits are stored, so GetMiscFlags reports no others. The generation stays
        // as it is because builders do not receive the options.
        m_options = flags & (DXTMF_BLEND_WITH_OUTPUT | DXTMF_DITHER_OUTPUT);
        return S_OK;
    }

    HRESULT GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                         IUnknown** current) override {
        // The capacity of ids is read from idCount, so an array without a count cannot be filled.
        if (ids && !idCount) return E_POINTER;
        if (isOutput) {
            if (index != 0) return E_INVALIDARG;
        } else if (index >= m_kind.inputCount) {
            // S_FALSE marks the end of the inputs for a caller that counts the index up from 0,
            // whereas a wrong output index is an error.
            return S_FALSE;
        }
        const bool mesh = isOutput || m_kind.inputs[index] == InputKind::Mesh;
        // Inputs from index required onward are optional: for Image Cube, with two inputs and one
        // required, input 1 is flagged and input 0 is not.
        if (flags) *flags = (!isOutput && index >= m_kind.required) ? DXINOUTF_OPTIONAL : 0;
        if (idCount) {
            // On entry idCount is the capacity of ids, on return the number of ids available. A
            // capacity of 0 writes no id but still reports 1.
            if (ids && *idCount >= 1) ids[0] = mesh ? IID_IDirect3DRMMeshBuilder3 : IID_IDXSurface;
            *idCount = 1;
        }
        if (current) {
            *current = nullptr;
            if (isOutput && m_output) *current = static_cast<IDirect3DRMMeshBuilder3*>(m_output.p());
            else if (!isOutput && m_mesh[index]) *current = static_cast<IDirect3DRMMeshBuilder3*>(m_mesh[index].p());
            else if (!isOutput && m_image[index]) *current = static_cast<IDXSurface*>(m_image[index].p());
            // The caller receives its own reference and must release it. An unconnected slot gives
            // null with S_OK.
            if (*current) (*current)->AddRef();
        }
        return S_OK;
    }

    HRESULT get_Progress(float* progress) override {
        if (!progress) return E_POINTER;
        *progress = m_progress;
        return S_OK;
    }
    HRESULT put_Progress(float progress) override {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(progress >= 0.0f && progress <= 1.0f)) return E_INVALIDARG;
        // Setting the same value again keeps the generation, so callers are not told of a change
        // that did not happen.
        if (progress != m_progress) {
            m_progress = progress;
            ++m_generation;
        }
        return S_OK;
    }
    HRESULT get_Duration(float* seconds) override {
        if (!seconds) return E_POINTER;
        *seconds = m_duration;
        return S_OK;
    }
    HRESULT put_Duration(float seconds) override {
        // NaN fails the comparison and is refused along with zero, negative and infinite values.
        // Duration does not reach the builders, so the generation is left alone.
        if (!(seconds > 0.0f) || std::isinf(seconds)) return E_INVALIDARG;
        m_duration = seconds;
        return S_OK;
    }

    HRESULT GetPages(CAUUID* pages) override {
        if (!pages) return E_POINTER;
        // The result is made empty first, so it is valid on the early returns below. Otherwise the
        // caller takes over the allocated array.
        pages->cElems = 0;
        pages->pElems = nullptr;
        if (m_kind.properties.empty()) return S_OK;
        auto* ids = static_cast<GUID*>(DXTaskMemAlloc(sizeof(GUID)));
        if (!ids) return E_OUTOFMEMORY;
        ids[0] = CLSID_DXTPropertyPage;
        pages->cElems = 1;
        pages->pElems = ids;
        return S_OK;
    }
    HRESULT GetPropertyCount(ULONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<ULONG>(m_kind.properties.size());
        return S_OK;
    }
    HRESULT GetPropertyInfo(ULONG index, DXPROPINFO* info) override {
        if (!info) return E_POINTER;
        if (index >= m_kind.properties.size()) return E_INVALIDARG;
        const dx::PropertySpec& s = m_kind.properties[index];
        *info = {s.name, s.type, s.minimum, s.maximum, s.defaultValue, s.choices};
        return S_OK;
    }
    HRESULT GetProperty(ULONG index, double* value) override {
        if (!value) return E_POINTER;
        if (index >= m_values.size()) return E_INVALIDARG;
        *value = m_values[index];
        return S_OK;
    }
    HRESULT SetProperty(ULONG index, double value) override {
        if (index >= m_kind.properties.size()) return E_INVALIDARG;
        const dx::PropertySpec& s = m_kind.properties[index];
        // Out-of-range values are refused, not clamped; the negated form also refuses NaN.
        if (!(value >= s.minimum && value <= s.maximum)) return E_INVALIDARG;
        // Integer, enumeration and colour values travel as doubles but must be whole: Cells
        // accepts 64 and refuses 64.5.
        if (s.type != DXPROP_FLOAT && value != std::floor(value)) return E_INVALIDARG;
        if (value != m_values[index]) {
            m_values[index] = value;
            ++m_generation;
        }
        return S_OK;
    }
    // Matches the table's name exactly, including case.
    HRESULT FindProperty(const char* name, ULONG* index) override {
        if (!name || !index) return E_POINTER;
        for (ULONG i = 0; i < m_kind.properties.size(); ++i)
            if (std::strcmp(m_kind.properties[i].name, name) == 0) {
                *index = i;
                return S_OK;
            }
        return E_INVALIDARG;
    }

private:
    // Connected inputs with images locked and turned into textures (kept
    // while the image is unchanged).
    HRESULT Inputs(MeshInputs& in, std::optional<dx::ScopedSurfaceLock> (&locks)[2]) {
        // Required inputs occupy the first slots. Shape requires none, so it passes this check
        // even before Setup.
        for (ULONG i = 0; i < m_kind.required; ++i)
            if (!m_mesh[i] && !m_image[i]) return DXTERR_UNINITIALIZED;
        for (int i = 0; i < 2; ++i) {
            // Points into the connected builder without copying. Setup refuses the output as an
            // input, so Execute does not overwrite what it reads.
            if (m_mesh[i]) in.mesh[i] = &m_mesh[i]->Data();
            if (!m_image[i]) continue;
            locks[i].emplace(m_image[i].p(), false);
            // The lock stays in the caller's array even on failure and is let go when that array
            // is destroyed.
            if (FAILED(locks[i]->Result())) return locks[i]->Result();
            in.image[i] = m_image[i];
            // Converting an image is costly, so its texture is reused across calls until the
            // image's generation moves on.
            if (!m_texture[i] || m_textureSource[i] != m_image[i]->Generation()) {
                // Released before the rebuild, so after a failure the slot is empty and the next
                // call tries again instead of using an old picture.
                m_texture[i].Release();
                const dx::DxSurface& s = *m_image[i];
                // Widened before multiplying so that a large image does not overflow LONG. The
                // rows are packed without gaps, row y starting at y * width.
                std::vector<std::uint32_t> px(static_cast<std::size_t>(s.Width()) * s.Height());
                for (LONG y = 0; y < s.Height(); ++y)
                    dx::ToPremultiplied(s.Format(), s.Row(y), px.data() + static_cast<std::size_t>(y) * s.Width(),
                                        static_cast<std::size_t>(s.Width()));
                const HRESULT hr = Texture::FromPixels(s.Width(), s.Height(), px.data(), &m_texture[i]);
                if (FAILED(hr)) return hr;
                // Recorded only once the texture exists, and while the image is still locked.
                m_textureSource[i] = m_image[i]->Generation();
            }
            in.texture[i] = m_texture[i];
        }
        in.props = m_values.data();
        return S_OK;
    }

    const MeshTransformKind& m_kind;
    std::vector<double> m_values;
    CComPtr<MeshBuilder> m_output;
    CComPtr<MeshBuilder> m_mesh[2];
    CComPtr<dx::DxSurface> m_image[2];
    CComPtr<Texture> m_texture[2];
    std::uint32_t m_textureSource[2] = {0, 0};
    // Advanced by Setup, by IncrementGenerationId and by real changes of progress or a property;
    // Execute does not alter it.
    ULONG m_generation = 1;
    DWORD m_options = 0;
    float m_progress = 0;
    float m_duration = 1;
};

}  // namespace

// The transform keeps a reference to kind, not a copy, so kind must outlive it; the rows of the
// static table do.
HRESULT CreateMeshTransform(const MeshTransformKind& kind, IDXTransform** transform) {
    if (!transform) return E_POINTER;
    *transform = new (std::nothrow) MeshTransform(kind);
    return *transform ? S_OK : E_OUTOFMEMORY;
}

}  // namespace rm
