/*
 * Supplies two scripted transforms and registers each with the transform registry on first use, so
 * tests reach them by class id. Behaviour and records are file-level state. An image fake copies
 * the behaviour when it is created, so a change reaches only fakes made later, yet every image
 * fake writes into one shared record. The mesh fake keeps no copy and reads its boxes at each
 * call. In both, Setup takes hold of the output and Execute writes into what Setup kept, so Setup
 * has to come first for anything to be drawn.
 */
#include "effects/FakeTransform.h"

#include <cmath>
#include <new>

namespace effects_test {
namespace {

FakeBehaviour g_behaviour;
FakeRecord g_record;

class FakeTransform final : public RefCounted, public IDXTransform, public IDXEffect, public IDXTScaleOutput {
public:
    explicit FakeTransform(const FakeBehaviour& b) : m_b(b) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown is answered through the IDXTransform base each time, which keeps the object's
        // COM identity a single pointer although it has several interface bases.
        if (iid == IID_IUnknown || iid == IID_IDXTransform || iid == IID_IDXBaseObject)
            *object = static_cast<IDXTransform*>(this);
        else if (iid == IID_IDXEffect && m_b.hasEffect)
            *object = static_cast<IDXEffect*>(this);
        else if (iid == IID_IDXTScaleOutput)
            *object = static_cast<IDXTScaleOutput*>(this);
        else
            return E_NOINTERFACE;
        // Counted only after a match: a refused request leaves the caller's pointer null and the
        // count unchanged.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetGenerationId(ULONG* id) override {
        *id = m_generation;
        return S_OK;
    }
    HRESULT IncrementGenerationId(BOOL) override {
        ++m_generation;
        return S_OK;
    }
    HRESULT Setup(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs, ULONG outputCount,
                  DWORD) override {
        // Recorded before any refusal, so setups and lastSetupInputs also tell of attempts that
        // fail.
        ++g_record.setups;
        g_record.lastSetupInputs = inputCount;
        ++m_generation;
        if (m_b.failSetup || outputCount != 1 || !outputs[0]) return E_FAIL;
        // The old output is let go before the pointer's address is handed out; QueryInterface
        // would otherwise overwrite it and leak its reference. A refusal on the line above returns
        // earlier and leaves the previous output in place.
        m_output.Release();
        outputs[0]->QueryInterface(IID_IDXSurface, reinterpret_cast<void**>(&m_output));
        DXBNDS b;
        if (!m_output || FAILED(m_output->GetBounds(&b))) return E_INVALIDARG;
        // The limit itself passes: with failSetupAbove = 100 a width of 100 is accepted and 101
        // refused. Zero switches the check off.
        if (m_b.failSetupAbove && DXBoundsWidth(b) > m_b.failSetupAbove) return DXTERR_UNSUPPORTED_FORMAT;
        return S_OK;
    }
    HRESULT Execute(const GUID*, const DXBNDS*, const DXVEC*) override {
        ++g_record.executes;
        if (m_b.failExecute) return E_FAIL;
        // With paint off, or with no output held, the call still counts as an execution and
        // succeeds without touching a pixel.
        if (!m_b.paint || !m_output) return S_OK;
        CComPtr<IDXARGBReadWritePtr> pixels;
        const HRESULT hr = m_output->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE,
                                                 IID_IDXARGBReadWritePtr, reinterpret_cast<void**>(&pixels), nullptr);
        if (FAILED(hr)) return hr;
        pixels->FillRect(nullptr, FakeColor(m_progress), FALSE);
        return S_OK;
    }
    HRESULT MapBoundsIn2Out(const DXBNDS*, ULONG, ULONG, DXBNDS* out) override {
        DXBNDS b;
        if (m_output) m_output->GetBounds(&b);
        // Only the type tag is replaced by the chosen one; the numbers remain those of the
        // output's discrete bounds and are not converted.
        b.eType = m_b.boundsType;
        *out = b;
        return S_OK;
    }
    HRESULT GetMiscFlags(DWORD* flags) override {
        *flags = m_b.miscFlags;
        return S_OK;
    }
    HRESULT SetMiscFlags(DWORD) override { return S_OK; }
    HRESULT GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                         IUnknown** current) override {
        if (m_b.failInOutInfo) return E_FAIL;
        // There is one output, at index 0. An input index past the last gives S_FALSE, a success
        // code that marks the end. With inputs = 2 and required = 1, input 0 is needed, input 1 is
        // optional and input 2 ends the list.
        if (isOutput ? index != 0 : index >= m_b.inputs) return isOutput ? E_INVALIDARG : S_FALSE;
        if (flags) *flags = (!isOutput && index >= m_b.required) ? DXINOUTF_OPTIONAL : 0;
        // The id is written only when the caller's array has room for one; the count is set to 1
        // even if no array was given.
        if (ids && idCount && *idCount) ids[0] = IID_IDXSurface;
        if (idCount) *idCount = 1;
        if (current) *current = nullptr;
        return S_OK;
    }

    HRESULT get_Progress(float* p) override {
        *p = m_progress;
        return S_OK;
    }
    HRESULT put_Progress(float p) override {
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too.
        if (!(p >= 0 && p <= 1)) return E_INVALIDARG;
        // Setting the same progress again leaves the generation alone, so a caller comparing ids
        // sees no change.
        if (p != m_progress) ++m_generation;
        m_progress = p;
        g_record.progress = p;
        return S_OK;
    }
    // The duration lives in the shared record, not in the object: a test can read or preset it,
    // and SetFakeBehaviour puts it back to 1.
    HRESULT get_Duration(float* d) override {
        *d = g_record.duration;
        return S_OK;
    }
    HRESULT put_Duration(float d) override {
        g_record.duration = d;
        return S_OK;
    }
    HRESULT SetOutputSize(SIZE size, BOOL) override {
        // The size is only noted; the output surface keeps its own.
        g_record.outputSize = size;
        ++m_generation;
        return S_OK;
    }

private:
    FakeBehaviour m_b;
    CComPtr<IDXSurface> m_output;
    ULONG m_generation = 1;
    float m_progress = 0;
};

// The non-throwing new turns lack of memory into an HRESULT, as a COM-style factory has to report
// it.
HRESULT CreateFake(IDXTransform** t) {
    *t = new (std::nothrow) FakeTransform(g_behaviour);
    return *t ? S_OK : E_OUTOFMEMORY;
}

const CLSID kFake = {0x7E57FA4E, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID kFakeMesh = {0x7E57FA4E, 0x0002, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};

FakeMeshBehaviour g_meshBehaviour;
int g_meshExecutions = 0;

class FakeMeshTransform final : public RefCounted, public IDXTransform {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDXTransform && iid != IID_IDXBaseObject) return E_NOINTERFACE;
        *object = static_cast<IDXTransform*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
    HRESULT GetGenerationId(ULONG* id) override {
        *id = m_generation;
        return S_OK;
    }
    HRESULT IncrementGenerationId(BOOL) override {
        ++m_generation;
        return S_OK;
    }
    HRESULT Setup(IUnknown* const*, ULONG, IUnknown* const* outputs, ULONG outputCount, DWORD) override {
        ++m_generation;
        // Released before the arguments are checked, unlike in FakeTransform: after a refused
        // Setup no output is held and Execute answers DXTERR_UNINITIALIZED.
        m_output.Release();
        if (outputCount != 1 || !outputs[0]) return E_INVALIDARG;
        return outputs[0]->QueryInterface(IID_IDirect3DRMMeshBuilder3, reinterpret_cast<void**>(&m_output));
    }
    HRESULT Execute(const GUID*, const DXBNDS*, const DXVEC*) override {
        if (!m_output) return DXTERR_UNINITIALIZED;
        ++g_meshExecutions;
        const D3DRMBOX& b = g_meshBehaviour.box;
        // Emptied first, so the face indices 0, 1 and 2 below mean the vertices added here and not
        // those of an earlier execution.
        m_output->Empty(0);
        // The three corners between them take both extremes of x, y and z, so the mesh's own box
        // equals b exactly.
        m_output->AddVertex(b.min.x, b.min.y, b.min.z);
        m_output->AddVertex(b.max.x, b.min.y, b.max.z);
        m_output->AddVertex(b.min.x, b.max.y, b.max.z);
        const DWORD face[3] = {0, 1, 2};
        m_output->AddFace(3, face, nullptr);
        return S_OK;
    }
    HRESULT MapBoundsIn2Out(const DXBNDS*, ULONG, ULONG, DXBNDS* out) override {
        // These limits come from the behaviour and not from the vertices, which lets a test make
        // the mesh stick out of them.
        const D3DRMBOX& b = g_meshBehaviour.bounds;
        *out = DXBNDS{};
        out->eType = DXBT_CONTINUOUS;
        out->u.C[DXB_X] = {b.min.x, b.max.x};
        out->u.C[DXB_Y] = {b.min.y, b.max.y};
        out->u.C[DXB_Z] = {b.min.z, b.max.z};
        return S_OK;
    }
    HRESULT GetMiscFlags(DWORD* flags) override {
        *flags = 0;
        return S_OK;
    }
    HRESULT SetMiscFlags(DWORD) override { return S_OK; }
    HRESULT GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                         IUnknown** current) override {
        if (!isOutput) return S_FALSE;
        if (index != 0) return E_INVALIDARG;
        if (flags) *flags = 0;
        if (ids && idCount && *idCount) ids[0] = IID_IDirect3DRMMeshBuilder3;
        if (idCount) *idCount = 1;
        if (current) *current = nullptr;
        return S_OK;
    }

private:
    CComPtr<IDirect3DRMMeshBuilder3> m_output;
    ULONG m_generation = 1;
};

HRESULT CreateFakeMesh(IDXTransform** t) {
    *t = new (std::nothrow) FakeMeshTransform;
    return *t ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

const CLSID& FakeTransformClass() {
    // A function-local static runs its initialiser once, so repeated calls do not register the
    // class again.
    static const bool registered = [] {
        DXRegisterTransformClass({kFake, "Test Fake", CATID_DXImageTransform, CreateFake});
        return true;
    }();
    (void)registered;
    return kFake;
}

void SetFakeBehaviour(const FakeBehaviour& behaviour) {
    FakeTransformClass();
    g_behaviour = behaviour;
    // A fresh record also sets progress to -1, which put_Progress refuses as a value, so -1 means
    // that none was set.
    g_record = FakeRecord{};
}

FakeRecord& Record() { return g_record; }

const CLSID& FakeMeshTransformClass() {
    static const bool registered = [] {
        DXRegisterTransformClass({kFakeMesh, "Test Fake Mesh", CATID_DX3DTransform, CreateFakeMesh});
        return true;
    }();
    (void)registered;
    return kFakeMesh;
}

void SetFakeMeshBehaviour(const FakeMeshBehaviour& behaviour) {
    FakeMeshTransformClass();
    g_meshBehaviour = behaviour;
    // Fakes that already exist see the new boxes at their next call; the count restarts for them
    // as well.
    g_meshExecutions = 0;
}

int FakeMeshExecutions() { return g_meshExecutions; }

DXPMSAMPLE FakeColor(float progress) {
    // Rounded to the nearest step: 0.5 * 255 = 127.5 becomes 128, giving 0xFF008000. A progress
    // within 0..1 stays inside the green byte.
    return 0xFF000000u | (static_cast<DXPMSAMPLE>(std::lround(progress * 255)) << 8);
}

}  // namespace effects_test
