// The common body of every 2-D transform: connection of inputs and output,
// generation ids, progress and duration, output size, described properties,
// clipping and placement. A transform supplies only its pixels, row by row.
// Platform-internal.
#pragma once

#include "platform/dx/DXTransform.h"
#include "platform/dx/Surface.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace dx {

struct PropertySpec {
    const char* name;
    DXPROPTYPE type;
    double minimum;
    double maximum;
    double defaultValue;
    const char* const* choices = nullptr;
};

// What a transform sees while rendering one frame. Inputs come already in the
// working format and at the frame's size; an absent input reads as
// transparent black.
struct Frame {
    LONG width = 0;
    LONG height = 0;
    float progress = 0;
    const std::uint32_t* a = nullptr;  // width * height samples, rows packed
    const std::uint32_t* b = nullptr;
    bool hasA = false;
    bool hasB = false;
    const std::uint32_t* A(LONG y) const { return a + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* B(LONG y) const { return b + static_cast<std::size_t>(y) * width; }
};

class TransformBase : public RefCounted,
                      public IDXTransform,
                      public IDXEffect,
                      public IDXTScaleOutput,
                      public ISpecifyPropertyPages,
                      public IDXTPropertyDescription {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IDXBaseObject
    HRESULT GetGenerationId(ULONG* id) override;
    HRESULT IncrementGenerationId(BOOL refresh) override;
    // IDXTransform
    HRESULT Setup(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs, ULONG outputCount,
                  DWORD flags) override;
    HRESULT Execute(const GUID* requestId, const DXBNDS* clip, const DXVEC* placement) override;
    HRESULT MapBoundsIn2Out(const DXBNDS* inBounds, ULONG inCount, ULONG outIndex, DXBNDS* outBounds) override;
    HRESULT GetMiscFlags(DWORD* flags) override;
    HRESULT SetMiscFlags(DWORD flags) override;
    HRESULT GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                         IUnknown** current) override;
    // IDXEffect
    HRESULT get_Progress(float* progress) override;
    HRESULT put_Progress(float progress) override;
    HRESULT get_Duration(float* seconds) override;
    HRESULT put_Duration(float seconds) override;
    // IDXTScaleOutput
    HRESULT SetOutputSize(SIZE size, BOOL maintainAspect) override;
    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;
    // IDXTPropertyDescription
    HRESULT GetPropertyCount(ULONG* count) override;
    HRESULT GetPropertyInfo(ULONG index, DXPROPINFO* info) override;
    HRESULT GetProperty(ULONG index, double* value) override;
    HRESULT SetProperty(ULONG index, double value) override;
    HRESULT FindProperty(const char* name, ULONG* index) override;

protected:
    // inputs: how many inputs there are; required: how many of the first ones
    // must be connected.
    TransformBase(ULONG inputs, ULONG required, std::vector<PropertySpec> properties);

    // Called once per Execute before any row; may precompute per frame.
    virtual HRESULT BeginFrame(const Frame& frame) { return S_OK; }
    // Writes row y, columns [x0, x1), premultiplied, to dst (dst[0] is x0).
    virtual void RenderRow(const Frame& frame, LONG y, LONG x0, LONG x1, std::uint32_t* dst) = 0;
    // The size rendered when no output size was set: input A's, else B's, else the output's.
    SIZE FrameSize() const;

    double Prop(ULONG index) const { return m_values[index]; }
    int IntProp(ULONG index) const { return static_cast<int>(m_values[index]); }
    std::uint32_t ColorProp(ULONG index) const {  // as an opaque premultiplied sample
        return 0xFF000000u | static_cast<std::uint32_t>(m_values[index]);
    }

private:
    struct InputCache {
        CComPtr<DxSurface> scaled;  // the input in the working format at the frame size
        const DxSurface* source = nullptr;
        std::uint32_t generation = 0;
    };
    HRESULT PrepareInput(DxSurface* input, LONG width, LONG height, InputCache& cache,
                         const std::uint32_t** pixels);
    void Changed() { ++m_generation; }
    void ClearCaches() {
        for (InputCache& c : m_cache) {
            c.scaled.Release();
            c.source = nullptr;
            c.generation = 0;
        }
    }

    const ULONG m_inputCount;
    const ULONG m_requiredCount;
    std::vector<PropertySpec> m_specs;
    std::vector<double> m_values;

    CComPtr<DxSurface> m_inputs[2];
    CComPtr<DxSurface> m_output;
    ULONG m_generation = 1;
    DWORD m_options = 0;
    float m_progress = 0;
    float m_duration = 1;
    SIZE m_outputSize{0, 0};  // 0 x 0: follow the inputs
    InputCache m_cache[2];
    std::vector<std::uint32_t> m_zeros;
    std::vector<std::uint32_t> m_rowBuffer;
};

// Convenience for the registration table.
template <class T, class... Args>
HRESULT MakeTransform(IDXTransform** transform, Args&&... args) {
    if (!transform) return E_POINTER;
    T* t = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!t) return E_OUTOFMEMORY;
    *transform = t;
    return S_OK;
}

}  // namespace dx
