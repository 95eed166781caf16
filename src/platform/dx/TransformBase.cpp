/*
 * Renders one frame of an image transform with up to two inputs, leaving the pixels themselves to
 * a subclass. Setup connects the surfaces and has to succeed before Execute can run; the setters
 * for progress, size, options and properties may come before or after it. Changes that affect the
 * picture raise a shared generation number, which callers can poll to see whether a frame is out
 * of date. Execute works out the visible rectangle, brings the inputs to frame size and working
 * format, then calls BeginFrame once and RenderRow for each visible row. Rows go straight into the
 * output when its format allows, otherwise through a row buffer.
 */
#include "platform/dx/TransformBase.h"

#include "platform/dx/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace dx {

// The input count is capped at 2 because m_inputs and m_cache are arrays of two.
TransformBase::TransformBase(ULONG inputs, ULONG required, std::vector<PropertySpec> properties)
    : m_inputCount(std::min<ULONG>(inputs, 2)), m_requiredCount(std::min(required, inputs)),
      m_specs(std::move(properties)) {
    m_values.reserve(m_specs.size());
    // Reads m_specs, since the parameter has been moved from by now. m_values stays parallel to
    // m_specs, so one index serves both.
    for (const PropertySpec& s : m_specs) m_values.push_back(s.defaultValue);
}

// Each cast picks a different base subobject, so the pointer must be converted before it is stored
// as void*. IUnknown always gives the IDXTransform pointer, which keeps COM identity comparisons
// valid. Property pages are offered only when there are properties to show.
HRESULT TransformBase::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDXTransform || iid == IID_IDXBaseObject)
        *object = static_cast<IDXTransform*>(this);
    else if (iid == IID_IDXEffect)
        *object = static_cast<IDXEffect*>(this);
    else if (iid == IID_IDXTScaleOutput)
        *object = static_cast<IDXTScaleOutput*>(this);
    else if (iid == IID_ISpecifyPropertyPages && !m_specs.empty())
        *object = static_cast<ISpecifyPropertyPages*>(this);
    else if (iid == IID_IDXTPropertyDescription)
        *object = static_cast<IDXTPropertyDescription*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT TransformBase::GetGenerationId(ULONG* id) {
    if (!id) return E_POINTER;
    *id = m_generation;
    return S_OK;
}

// The refresh argument is ignored; each call counts as a change.
HRESULT TransformBase::IncrementGenerationId(BOOL) {
    Changed();
    return S_OK;
}

// Everything is checked and gathered in local pointers first, so a refused call leaves the earlier
// connections in place. No inputs together with no outputs means disconnect.
HRESULT TransformBase::Setup(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs,
                             ULONG outputCount, DWORD flags) {
    if (inputCount == 0 && outputCount == 0) {
        m_inputs[0].Release();
        m_inputs[1].Release();
        m_output.Release();
        ClearCaches();
        Changed();
        return S_OK;
    }
    if (outputCount != 1 || inputCount > m_inputCount) return E_INVALIDARG;
    if ((inputCount && !inputs) || !outputs) return E_POINTER;
    CComPtr<DxSurface> out = SurfaceFrom(outputs[0]);
    // A null output is a bad argument; an object that yields no DxSurface is bad input.
    if (!out) return outputs[0] ? DXTERR_BAD_INPUT : E_INVALIDARG;
    CComPtr<DxSurface> in[2];
    // Runs over the transform's inputs, not over the given ones, so omitted trailing inputs count
    // as null. With two inputs of which one is required, passing a single surface leaves the
    // second unconnected and still succeeds.
    for (ULONG i = 0; i < m_inputCount; ++i) {
        IUnknown* given = i < inputCount ? inputs[i] : nullptr;
        if (!given) {
            if (i < m_requiredCount) return E_INVALIDARG;
            continue;
        }
        // Asks for the concrete surface class, since rendering needs direct row access. An object
        // that doesn't provide it is refused.
        given->QueryInterface(IID_DxSurfaceImpl, reinterpret_cast<void**>(&in[i]));
        if (!in[i]) return DXTERR_BAD_INPUT;
        // Rows are written while inputs are read: the output must be separate.
        if (in[i].p() == out.p()) return E_INVALIDARG;
    }
    m_inputs[0] = in[0];
    m_inputs[1] = in[1];
    m_output = out;
    // The caches remember their source by bare address. A new surface could sit at an old one's
    // address with the same generation, so stale entries must go whenever the connections change.
    ClearCaches();
    Changed();
    return S_OK;
}

// Takes the first size available: the one set explicitly, the first connected input's, then the
// output's. Testing cx alone is enough, because SetOutputSize stores only sizes with both sides
// positive. 0 x 0 means that nothing is known yet.
SIZE TransformBase::FrameSize() const {
    if (m_outputSize.cx > 0) return m_outputSize;
    for (const auto& in : m_inputs)
        if (in) return {in->Width(), in->Height()};
    if (m_output) return {m_output->Width(), m_output->Height()};
    return {0, 0};
}

HRESULT TransformBase::MapBoundsIn2Out(const DXBNDS* inBounds, ULONG inCount, ULONG outIndex, DXBNDS* outBounds) {
    if (!outBounds) return E_POINTER;
    if (outIndex != 0) return E_INVALIDARG;
    // The input bounds are checked for null but not used in the result.
    if (inCount && !inBounds) return E_POINTER;
    const SIZE size = FrameSize();
    if (size.cx <= 0) return DXTERR_UNINITIALIZED;
    // Every output pixel may depend on any input pixel (slides, waves, blurs):
    // the output always covers the whole frame.
    *outBounds = DXDiscreteBounds(size.cx, size.cy);
    return S_OK;
}

HRESULT TransformBase::GetMiscFlags(DWORD* flags) {
    if (!flags) return E_POINTER;
    *flags = m_options | DXTMF_BLEND_SUPPORTED | DXTMF_BOUNDS_SUPPORTED | DXTMF_PLACEMENT_SUPPORTED;
    return S_OK;
}

// Bits outside the option mask are an error. Of those inside it, only blending and dithering are
// stored, and the generation moves only if they differ from before.
HRESULT TransformBase::SetMiscFlags(DWORD flags) {
    if (flags & ~DXTMF_OPTION_MASK) return E_INVALIDARG;
    const DWORD options = flags & (DXTMF_BLEND_WITH_OUTPUT | DXTMF_DITHER_OUTPUT);
    if (options != m_options) {
        m_options = options;
        Changed();
    }
    return S_OK;
}

HRESULT TransformBase::GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                                    IUnknown** current) {
    if (ids && !idCount) return E_POINTER;
    if (isOutput) {
        if (index != 0) return E_INVALIDARG;
    } else if (index >= m_inputCount) {
        // Past the last input the answer is S_FALSE, not an error, so a caller can count up until
        // it sees it.
        return S_FALSE;
    }
    if (flags) *flags = (!isOutput && index >= m_requiredCount) ? DXINOUTF_OPTIONAL : 0;
    if (idCount) {
        // The id is written only if the caller's array has room, while the count is set to 1
        // either way. Passing null ids therefore just asks for the count.
        if (ids && *idCount >= 1) ids[0] = IID_IDXSurface;
        *idCount = 1;
    }
    // The caller receives a reference of its own to release, or null where nothing is connected.
    if (current) {
        DxSurface* s = isOutput ? m_output.p() : m_inputs[index].p();
        *current = s ? static_cast<IDXSurface*>(s) : nullptr;
        if (s) s->AddRef();
    }
    return S_OK;
}

HRESULT TransformBase::get_Progress(float* progress) {
    if (!progress) return E_POINTER;
    *progress = m_progress;
    return S_OK;
}

HRESULT TransformBase::put_Progress(float progress) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(progress >= 0.0f && progress <= 1.0f)) return E_INVALIDARG;
    if (progress != m_progress) {
        m_progress = progress;
        Changed();
    }
    return S_OK;
}

HRESULT TransformBase::get_Duration(float* seconds) {
    if (!seconds) return E_POINTER;
    *seconds = m_duration;
    return S_OK;
}

HRESULT TransformBase::put_Duration(float seconds) {
    // The duration paces a caller's animation; it does not change a frame.
    if (!(seconds > 0.0f) || std::isinf(seconds)) return E_INVALIDARG;
    m_duration = seconds;
    return S_OK;
}

HRESULT TransformBase::SetOutputSize(SIZE size, BOOL maintainAspect) {
    if (size.cx <= 0 || size.cy <= 0 || size.cx > kMaxSurfaceSide || size.cy > kMaxSurfaceSide) return E_INVALIDARG;
    // The fitted size is computed once, from the input connected now; a later Setup doesn't
    // recompute it. A 400 x 300 input asked to fit 200 x 200 has scale min(0.5, 0.667) = 0.5 and
    // gives 200 x 150.
    if (maintainAspect) {
        const DxSurface* in = m_inputs[0] ? m_inputs[0].p() : m_inputs[1].p();
        if (in) {
            // Largest size of the input's shape that fits the asked box.
            const double scale = std::min(static_cast<double>(size.cx) / in->Width(),
                                          static_cast<double>(size.cy) / in->Height());
            // Rounds to nearest but keeps at least one pixel: 1000 x 1 fitted into 100 x 100 has a
            // scaled height of 0.1, which would round to 0.
            size.cx = std::max<LONG>(1, static_cast<LONG>(in->Width() * scale + 0.5));
            size.cy = std::max<LONG>(1, static_cast<LONG>(in->Height() * scale + 0.5));
        }
    }
    if (size.cx != m_outputSize.cx || size.cy != m_outputSize.cy) {
        m_outputSize = size;
        Changed();
    }
    return S_OK;
}

HRESULT TransformBase::GetPages(CAUUID* pages) {
    if (!pages) return E_POINTER;
    // The result is made empty before the allocation, so a failure leaves no stray pointer for the
    // caller to free.
    pages->cElems = 0;
    pages->pElems = nullptr;
    if (m_specs.empty()) return S_OK;
    // The array passes to the caller, who frees it with the task allocator, as is usual for
    // CAUUID. One page serves all properties.
    auto* ids = static_cast<GUID*>(DXTaskMemAlloc(sizeof(GUID)));
    if (!ids) return E_OUTOFMEMORY;
    ids[0] = CLSID_DXTPropertyPage;
    pages->cElems = 1;
    pages->pElems = ids;
    return S_OK;
}

HRESULT TransformBase::GetPropertyCount(ULONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<ULONG>(m_specs.size());
    return S_OK;
}

HRESULT TransformBase::GetPropertyInfo(ULONG index, DXPROPINFO* info) {
    if (!info) return E_POINTER;
    if (index >= m_specs.size()) return E_INVALIDARG;
    const PropertySpec& s = m_specs[index];
    info->name = s.name;
    info->type = s.type;
    info->minimum = s.minimum;
    info->maximum = s.maximum;
    info->defaultValue = s.defaultValue;
    info->choices = s.choices;
    return S_OK;
}

HRESULT TransformBase::GetProperty(ULONG index, double* value) {
    if (!value) return E_POINTER;
    if (index >= m_specs.size()) return E_INVALIDARG;
    *value = m_values[index];
    return S_OK;
}

HRESULT TransformBase::SetProperty(ULONG index, double value) {
    if (index >= m_specs.size()) return E_INVALIDARG;
    const PropertySpec& s = m_specs[index];
    if (!(value >= s.minimum && value <= s.maximum)) return E_INVALIDARG;  // also refuses NaN
    // Enumerations, integers and colours must be whole numbers, because IntProp and ColorProp cast
    // them to integers. 2.5 is refused here instead of being cut to 2.
    if (s.type != DXPROP_FLOAT && value != std::floor(value)) return E_INVALIDARG;
    if (value != m_values[index]) {
        m_values[index] = value;
        Changed();
    }
    return S_OK;
}

// The match is exact, including case, and index is left untouched when no name fits.
HRESULT TransformBase::FindProperty(const char* name, ULONG* index) {
    if (!name || !index) return E_POINTER;
    for (ULONG i = 0; i < m_specs.size(); ++i) {
        if (std::strcmp(m_specs[i].name, name) == 0) {
            *index = i;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

// Yields packed premultiplied samples of exactly width x height. The pointer leads into the input
// itself or into the cached copy, so it holds only while the input stays locked and the cache
// entry isn't replaced.
HRESULT TransformBase::PrepareInput(DxSurface* input, LONG width, LONG height, InputCache& cache,
                                    const std::uint32_t** pixels) {
    if (input->Width() == width && input->Height() == height && input->Format() == PixelFormat::PMARGB32) {
        *pixels = input->Row(0);
        return S_OK;
    }
    // The copy is reused only if the surface, its generation and the frame size all match; drawing
    // a new progress step over unchanged inputs then needs no rescaling.
    if (cache.scaled && cache.source == input && cache.generation == input->Generation() &&
        cache.scaled->Width() == width && cache.scaled->Height() == height) {
        *pixels = cache.scaled->Row(0);
        return S_OK;
    }
    DxSurface* s = nullptr;
    const HRESULT hr = DxSurface::Create(width, height, PixelFormat::PMARGB32, &s);
    // Returns before the cache is touched, so the previous entry remains consistent.
    if (FAILED(hr)) return hr;
    cache.scaled.Attach(s);
    StretchCopy(*input, RECT{0, 0, input->Width(), input->Height()}, *s, RECT{0, 0, width, height});
    cache.source = input;
    cache.generation = input->Generation();
    *pixels = s->Row(0);
    return S_OK;
}

// Clip and placement are optional. Both are reduced to a rectangle in frame coordinates plus an
// offset (px, py), and an empty rectangle is a success that draws nothing.
HRESULT TransformBase::Execute(const GUID* requestId, const DXBNDS* clip, const DXVEC* placement) {
    if (!m_output) return DXTERR_UNINITIALIZED;
    for (ULONG i = 0; i < m_requiredCount; ++i)
        if (!m_inputs[i]) return DXTERR_UNINITIALIZED;
    const SIZE size = FrameSize();
    const LONG w = size.cx, h = size.cy;
    // The rectangle to render, in frame coordinates.
    LONG left = 0, top = 0, right = w, bottom = h;
    if (clip) {
        if (clip->eType != DXBT_DISCRETE) return DXTERR_INVALID_BOUNDS;
        left = std::max(left, clip->u.D[DXB_X].Min);
        top = std::max(top, clip->u.D[DXB_Y].Min);
        right = std::min(right, clip->u.D[DXB_X].Max);
        bottom = std::min(bottom, clip->u.D[DXB_Y].Max);
    }
    // (px, py): where frame pixel (0, 0) lands in the output. The placement
    // says where the clip's top-left corner goes; without one it stays put.
    LONG px = 0, py = 0;
    if (placement) {
        if (placement->eType != DXBT_DISCRETE) return DXTERR_INVALID_BOUNDS;
        // Computed in 64 bits because the difference of two LONGs may not fit in one. A clip
        // starting at 10 placed at 100 gives px = 90, so frame column 10 lands in output column
        // 100.
        const std::int64_t x = std::int64_t{placement->u.D[DXB_X]} - (clip ? clip->u.D[DXB_X].Min : 0);
        const std::int64_t y = std::int64_t{placement->u.D[DXB_Y]} - (clip ? clip->u.D[DXB_Y].Min : 0);
        // Placements so large that any pixel would land beyond every surface.
        if (x <= -w || y <= -h || x >= kMaxSurfaceSide || y >= kMaxSurfaceSide) return S_OK;
        px = static_cast<LONG>(x);
        py = static_cast<LONG>(y);
    }
    // Trims the rectangle to what falls inside the output, still in frame coordinates. With px =
    // 90 and an output 200 wide, right is at most 110; with px = -20, left is at least 20.
    left = std::max(left, -px);
    top = std::max(top, -py);
    right = std::min(right, m_output->Width() - px);
    bottom = std::min(bottom, m_output->Height() - py);
    if (left >= right || top >= bottom) return S_OK;

    ScopedSurfaceLock outLock(m_output, true);
    if (FAILED(outLock.Result())) return outLock.Result();
    Frame frame;
    frame.width = w;
    frame.height = h;
    frame.progress = m_progress;
    const std::uint32_t* pixels[2] = {nullptr, nullptr};
    // Declared outside the loop so that the locks last until the rows are done; the pixel pointers
    // depend on them. An absent input leaves its slot empty.
    std::optional<ScopedSurfaceLock> inLocks[2];
    for (int i = 0; i < 2; ++i) {
        if (!m_inputs[i]) continue;
        inLocks[i].emplace(m_inputs[i].p(), false);
        if (FAILED(inLocks[i]->Result())) return inLocks[i]->Result();
        const HRESULT hr = PrepareInput(m_inputs[i], w, h, m_cache[i], &pixels[i]);
        if (FAILED(hr)) return hr;
    }
    if (!pixels[0] || !pixels[1]) {
        try {
            // Stands in for absent inputs. It is handed out only through const pointers, so it
            // stays zero and needs filling again only when the pixel count changes.
            if (m_zeros.size() != static_cast<std::size_t>(w) * h) m_zeros.assign(static_cast<std::size_t>(w) * h, 0u);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    frame.hasA = pixels[0] != nullptr;
    frame.hasB = pixels[1] != nullptr;
    frame.a = frame.hasA ? pixels[0] : m_zeros.data();
    frame.b = frame.hasB ? pixels[1] : m_zeros.data();

    // Runs before any row is written, so a failure leaves the output's pixels as they were.
    HRESULT hr = BeginFrame(frame);
    if (FAILED(hr)) return hr;

    const bool blend = (m_options & DXTMF_BLEND_WITH_OUTPUT) != 0;
    const PixelFormat outFormat = m_output->Format();
    const bool direct = !blend && outFormat == PixelFormat::PMARGB32;
    const LONG n = right - left;
    // Room for two rows: the rendered samples first, then the converted output row that blending
    // needs.
    if (!direct) m_rowBuffer.resize(static_cast<std::size_t>(n) * 2);
    for (LONG y = top; y < bottom; ++y) {
        // RenderRow puts column left at dst[0], so the pointer starts at output column left + px.
        std::uint32_t* dst = m_output->Row(y + py) + left + px;
        if (direct) {
            RenderRow(frame, y, left, right, dst);
            continue;
        }
        std::uint32_t* rendered = m_rowBuffer.data();
        RenderRow(frame, y, left, right, rendered);
        if (blend) {
            // The output's present row is converted to premultiplied form before the blend, since
            // OverRow works on two rows of the same format. The result replaces the rendered row.
            std::uint32_t* under = rendered + n;
            ToPremultiplied(outFormat, dst, under, n);
            OverRow(rendered, under, rendered, n);
        }
        FromPremultiplied(outFormat, rendered, dst, n);
    }
    return S_OK;
}

}  // namespace dx
