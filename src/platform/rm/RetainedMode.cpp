// The Retained Mode object: the factory of frames, mesh builders, lights,
// textures, devices and viewports, and the loader of `.x` files.
#include "platform/rm/Device.h"
#include "platform/rm/Frame.h"
#include "platform/rm/MeshBuilder.h"
#include "platform/rm/Viewport.h"
#include "platform/rm/XLoad.h"

#include <new>
#include <vector>

#include <cstdlib>
#include <cstring>

namespace rm {

namespace {

// Implements the Retained Mode factory object and the two global functions that create it. Each
// factory method checks its arguments, turns interface pointers back into the concrete classes,
// and hands the new object out through the last parameter. The handedness kept in the options is
// read when a frame or viewport is made or a file is loaded, so SetOptions has to come before
// those calls. One process-wide switch decides whether QueryInterface admits to the third
// interface; it starts from the environment and can be overwritten at run time.
bool& ThirdInterfaceAvailable() {
    static bool available = [] {
        const char* off = std::getenv("POMREL_NO_RETAINED_MODE");
        // Only the exact value "1" turns the interface off; an unset variable, an empty one or "0"
        // leaves it on.
        return !(off && std::strcmp(off, "1") == 0);
    }();
    return available;
}

class RetainedMode final : public RefCounted, public IDirect3DRM3 {
public:
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDirect3DRM && iid != IID_IDirect3DRM3) return E_NOINTERFACE;
        // The switch is read on every query, so a change affects later queries but not pointers
        // already handed out.
        if (iid == IID_IDirect3DRM3 && !ThirdInterfaceAvailable()) return E_NOINTERFACE;
        *object = static_cast<IDirect3DRM3*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT CreateFrame(IDirect3DRMFrame3* parent, IDirect3DRMFrame3** frame) override {
        if (!frame) return E_POINTER;
        *frame = nullptr;
        CComPtr<Frame> p = FrameFrom(parent);
        // A null parent is allowed and gives a frame without one; a non-null parent that is not
        // one of our frames is an error.
        if (parent && !p) return D3DRMERR_BADOBJECT;
        CComPtr<Frame> f;
        // Attach takes over the reference the new object is born with, and Detach below passes it
        // to the caller. On an early return the smart pointer drops the frame and the caller's
        // pointer stays null.
        f.Attach(new (std::nothrow) Frame(RightHanded()));
        if (!f) return E_OUTOFMEMORY;
        if (p) {
            const HRESULT hr = p->AddChild(f);
            if (FAILED(hr)) return hr;
        }
        *frame = f.Detach();
        return S_OK;
    }

    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder3** builder) override {
        if (!builder) return E_POINTER;
        MeshBuilder* mb = nullptr;
        const HRESULT hr = MeshBuilder::Create(&mb);
        *builder = mb;
        return hr;
    }

    HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                           IDirect3DRMLight** light) override {
        if (!light) return E_POINTER;
        *light = nullptr;
        if (type > D3DRMLIGHT_PARALLELPOINT) return D3DRMERR_BADVALUE;
        CComPtr<Light> l;
        // The light starts black and gets its colour from SetColorRGB, whose failure then becomes
        // the result of the whole call.
        l.Attach(new (std::nothrow) Light(type, 0, 0, 0));
        if (!l) return E_OUTOFMEMORY;
        const HRESULT hr = l->SetColorRGB(red, green, blue);
        if (FAILED(hr)) return hr;
        *light = l.Detach();
        return S_OK;
    }

    HRESULT CreateTextureFromSurface(IUnknown* surface, IDirect3DRMTexture3** texture) override {
        if (!texture) return E_POINTER;
        Texture* t = nullptr;
        const HRESULT hr = Texture::FromSurface(surface, &t);
        *texture = t;
        return hr;
    }

    HRESULT CreateDeviceFromSurface(const GUID* guid, IDirectDraw* directDraw, IDirectDrawSurface* surface, DWORD flags,
                                    IDirect3DRMDevice3** device) override {
        if (!device) return E_POINTER;
        *device = nullptr;
        if (!surface) return E_POINTER;
        if (flags) return D3DRMERR_BADVALUE;
        // Hardware and RGB device GUIDs, or none at all, lead to the same Device::Create; the GUID
        // only decides whether the request is refused.
        const bool hardware = guid && *guid == IID_IDirect3DHALDevice;
        if (guid && !hardware && *guid != IID_IDirect3DRGBDevice) return D3DRMERR_BADDEVICE;
        CComPtr<dx::DxSurface> s = dx::SurfaceFrom(surface);
        if (!s) return D3DRMERR_BADOBJECT;
        Device* d = nullptr;
        const HRESULT hr = Device::Create(s, &d);
        *device = d;
        return hr;
    }

    HRESULT CreateViewport(IDirect3DRMDevice3* device, IDirect3DRMFrame3* camera, DWORD x, DWORD y, DWORD width,
                           DWORD height, IDirect3DRMViewport2** viewport) override {
        if (!viewport) return E_POINTER;
        *viewport = nullptr;
        CComPtr<Device> d = DeviceFrom(device);
        CComPtr<Frame> c = FrameFrom(camera);
        // A null argument gives E_POINTER; two non-null ones of which either is foreign give
        // D3DRMERR_BADOBJECT.
        if (!d || !c) return (device && camera) ? D3DRMERR_BADOBJECT : E_POINTER;
        // Comparing the size with the room left avoids unsigned wrap-around in x + width, and
        // testing x first keeps the subtraction from wrapping. On a device 640 wide with x = 600,
        // a width of 40 passes and 41 fails.
        if (width == 0 || height == 0 || x > d->GetWidth() || y > d->GetHeight() || width > d->GetWidth() - x ||
            height > d->GetHeight() - y)
            return D3DRMERR_BADVALUE;
        const RECT area{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                        static_cast<LONG>(y + height)};
        *viewport = new (std::nothrow) Viewport(d, c, area, RightHanded());
        return *viewport ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Load(const void* source, const char* objectName, const IID* const* objectGuids, DWORD objectGuidCount,
                 D3DRMLOADOPTIONS options, D3DRMLOADCALLBACK callback, void* arg, void* textureCallback,
                 void* textureArg, IDirect3DRMFrame3* parentFrame) override {
        if (!source) return E_POINTER;
        // Only loading from a file is supported, which is why source can be read as a path below.
        if (options != D3DRMLOAD_FROMFILE || textureCallback) return E_INVALIDARG;
        if (objectGuidCount && !objectGuids) return E_POINTER;
        CComPtr<Frame> parent = FrameFrom(parentFrame);
        if (parentFrame && !parent) return D3DRMERR_BADOBJECT;
        platform::xfile::Document doc;
        // The document is read completely before any object is delivered, so a failed read never
        // reaches the callback.
        HRESULT hr = ReadXFile(static_cast<const char*>(source), doc);
        if (FAILED(hr)) return hr;
        return DeliverObjects(doc, objectName ? objectName : "", objectGuids, objectGuidCount, callback, arg, parent,
                              RightHanded());
    }

    HRESULT SetDefaultTextureColors(DWORD colors) override {
        if (colors == 0) return D3DRMERR_BADVALUE;
        m_textureColors = colors;
        return S_OK;
    }
    HRESULT SetDefaultTextureShades(DWORD shades) override {
        if (shades == 0) return D3DRMERR_BADVALUE;
        m_textureShades = shades;
        return S_OK;
    }
    HRESULT GetOptions(DWORD* options) override {
        if (!options) return E_POINTER;
        *options = m_options;
        return S_OK;
    }
    HRESULT SetOptions(DWORD options) override {
        const DWORD hand = options & (D3DRMOPTIONS_LEFTHANDED | D3DRMOPTIONS_RIGHTHANDED);
        // Exactly one handedness bit must be set and no other bit is accepted; a refused value
        // leaves the old options in place.
        if ((options & ~hand) || hand == 0 || hand == (D3DRMOPTIONS_LEFTHANDED | D3DRMOPTIONS_RIGHTHANDED))
            return D3DRMERR_BADVALUE;
        m_options = options;
        return S_OK;
    }

private:
    bool RightHanded() const { return (m_options & D3DRMOPTIONS_RIGHTHANDED) != 0; }
    DWORD m_options = D3DRMOPTIONS_LEFTHANDED;
    DWORD m_textureColors = 8;
    DWORD m_textureShades = 16;
};

}  // namespace

}  // namespace rm

// The first use runs the environment check, then this assignment replaces its result.
void platform::SetRetainedMode3Available(bool available) { rm::ThirdInterfaceAvailable() = available; }

HRESULT Direct3DRMCreate(IDirect3DRM** object) {
    if (!object) return E_POINTER;
    RMRegisterTransforms();
    *object = new (std::nothrow) rm::RetainedMode;
    return *object ? S_OK : E_OUTOFMEMORY;
}

HRESULT RMCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (clsid != CLSID_CDirect3DRM) return REGDB_E_CLASSNOTREG;
    CComPtr<IDirect3DRM> made;
    const HRESULT hr = Direct3DRMCreate(&made);
    if (FAILED(hr)) return hr;
    // The query takes its own reference before made releases the first one on return; if the query
    // refuses the interface, that release destroys the object.
    return made->QueryInterface(iid, object);
}
