// The transform factory (which is also the surface factory) and creation of
// the engine's objects by class id.
#include "platform/dx/DXTransform.h"
#include "platform/dx/DirectDraw.h"
#include "platform/dx/SurfaceFactory.h"

#include <map>
#include <new>

namespace dx {
HRESULT CreateCategoriesManager(REFIID iid, void** object);
}

namespace {

// One object and one reference count serve both factory interfaces. The object also keeps a
// registry of services, keyed by GUID.
class TransformFactory final : public RefCounted, public IDXTransformFactory, public dx::SurfaceFactoryImpl {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDXTransformFactory) *object = static_cast<IDXTransformFactory*>(this);
        else if (iid == IID_IDXSurfaceFactory) *object = static_cast<IDXSurfaceFactory*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // A null object removes the entry; an existing service is replaced.
    HRESULT SetService(REFGUID service, IUnknown* object, BOOL weakReference) override {
        if (!object) {
            m_services.erase(service);
            return S_OK;
        }
        Service& s = m_services[service];
        // A weak service is one that itself holds the factory: holding it back
        // would keep both alive forever.
        s.strong = weakReference ? nullptr : object;
        // Set for strong and weak services alike, so QueryService needs only this pointer. Whoever
        // registers a weak service must keep it alive until it is removed or replaced.
        s.raw = object;
        return S_OK;
    }

    HRESULT QueryService(REFGUID service, REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        const auto it = m_services.find(service);
        if (it == m_services.end()) return E_NOINTERFACE;
        // The service's own QueryInterface decides what it supports and supplies the caller's
        // reference.
        return it->second.raw->QueryInterface(iid, object);
    }

    HRESULT CreateTransform(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs, ULONG outputCount,
                            void* propertyBag, void* errorLog, REFCLSID clsid, REFIID iid,
                            void** transform) override {
        if (!transform) return E_POINTER;
        *transform = nullptr;
        // Refused outright, so a caller isn't led to think that its properties were applied.
        if (propertyBag || errorLog) return E_NOTIMPL;
        const DXTransformClass* cls = DXFindTransformClass(clsid);
        if (!cls) return REGDB_E_CLASSNOTREG;
        CComPtr<IDXTransform> made;
        HRESULT hr = cls->create(&made);
        if (FAILED(hr)) return hr;
        if (!made) return E_UNEXPECTED;
        // With no surfaces given Setup is skipped, and the transform comes back unconnected for
        // the caller to set up later. If Setup fails, the smart pointer destroys the new object on
        // return.
        if (inputCount || outputCount) {
            hr = made->Setup(inputs, inputCount, outputs, outputCount, 0);
            if (FAILED(hr)) return hr;
        }
        // This adds the caller's reference; the one from creation goes when made leaves scope. An
        // unsupported iid therefore leaves nothing behind.
        return made->QueryInterface(iid, transform);
    }

private:
    // raw is used for lookups; strong is filled only when the factory should keep the service
    // alive.
    struct Service {
        CComPtr<IUnknown> strong;
        IUnknown* raw = nullptr;
    };
    std::map<GUID, Service> m_services;
};

}  // namespace

HRESULT DXCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (clsid == CLSID_DXTransformFactory) {
        auto* f = new (std::nothrow) TransformFactory;
        if (!f) return E_OUTOFMEMORY;
        const HRESULT hr = f->QueryInterface(iid, object);
        // Gives up the creation reference. If QueryInterface succeeded the caller's reference
        // remains; if it failed, this destroys the factory.
        f->Release();
        return hr;
    }
    if (clsid == CLSID_StdComponentCategoriesMgr) return dx::CreateCategoriesManager(iid, object);
    if (clsid == CLSID_DirectDrawFactory) return dx::CreateDirectDrawFactory(iid, object);
    // Uses the same class lookup as CreateTransform but never connects surfaces, so the caller
    // must call Setup before Execute.
    if (const DXTransformClass* cls = DXFindTransformClass(clsid)) {
        CComPtr<IDXTransform> made;
        const HRESULT hr = cls->create(&made);
        if (FAILED(hr)) return hr;
        return made->QueryInterface(iid, object);
    }
    return REGDB_E_CLASSNOTREG;
}
