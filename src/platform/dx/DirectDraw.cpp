/*
 * Builds the DirectDraw entry objects in two steps: the factory function yields a factory, whose
 * CreateDirectDraw yields the object that makes surfaces and clippers. That object keeps no state
 * of its own; it checks the request, then passes it to the screen code for the primary surface and
 * clippers, or to DxSurface for off-screen pixels. The creating methods clear their out pointer
 * before the remaining checks, so a refused call leaves null there.
 */
#include "platform/dx/DirectDraw.h"

#include "platform/dx/PixelFormat.h"
#include "platform/dx/Screen.h"
#include "platform/dx/Surface.h"

#include <new>

namespace dx {

namespace {

class DirectDraw final : public RefCounted, public IDirectDraw {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // Both ids yield the same IDirectDraw pointer, which keeps IUnknown comparisons a valid
        // test of object identity.
        if (iid == IID_IUnknown || iid == IID_IDirectDraw) {
            *object = static_cast<IDirectDraw*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT CreateSurface(const DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override {
        if (!surface) return E_POINTER;
        *surface = nullptr;
        if (!desc) return E_POINTER;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        // Tested before the memory and size checks, so a primary request needs no width or height,
        // and one that also carries DDSCAPS_VIDEOMEMORY still gets the screen.
        if ((desc->dwFlags & DDSD_CAPS) && (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
            return CreatePrimarySurface(surface);
        if ((desc->dwFlags & DDSD_CAPS) && (desc->ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY)) return DDERR_OUTOFVIDEOMEMORY;
        if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        // Compared as unsigned values before the casts to LONG below: a width of 0xFFFFFFFF is
        // refused here instead of turning into -1.
        if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > static_cast<DWORD>(kMaxSurfaceSide) ||
            desc->dwHeight > static_cast<DWORD>(kMaxSurfaceSide))
            return DDERR_INVALIDPARAMS;
        PixelFormat format = PixelFormat::PMARGB32;
        if ((desc->dwFlags & DDSD_PIXELFORMAT) && !PixelFormatFromDescription(desc->ddpfPixelFormat, &format))
            return DXTERR_UNSUPPORTED_FORMAT;
        DxSurface* s = nullptr;
        const HRESULT hr = DxSurface::Create(static_cast<LONG>(desc->dwWidth), static_cast<LONG>(desc->dwHeight),
                                             format, &s);
        if (FAILED(hr)) return hr;
        *surface = static_cast<IDirectDrawSurface*>(s);
        return S_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return S_OK; }
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override {
        if (!clipper) return E_POINTER;
        *clipper = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (flags != 0) return DDERR_INVALIDPARAMS;
        // The dx:: qualifier is needed: a bare CreateClipper would find this three-parameter
        // member and not compile.
        return dx::CreateClipper(clipper);
    }
};

class DirectDrawFactory final : public RefCounted, public IDirectDrawFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDirectDrawFactory) {
            *object = static_cast<IDirectDrawFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT CreateDirectDraw(const GUID* device, HWND window, DWORD cooperativeLevel, DWORD reserved,
                             IUnknown* outer, IDirectDraw** directDraw) override {
        if (!directDraw) return E_POINTER;
        *directDraw = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // Only the default device exists: pixels live in system memory.
        if (device && *device != GUID_NULL) return DDERR_INVALIDPARAMS;
        // A new object already carries one reference, which passes to the caller, hence no AddRef
        // here.
        auto* dd = new (std::nothrow) DirectDraw;
        if (!dd) return E_OUTOFMEMORY;
        *directDraw = dd;
        return S_OK;
    }
};

}  // namespace

HRESULT CreateDirectDrawFactory(REFIID iid, void** object) {
    auto* f = new (std::nothrow) DirectDrawFactory;
    if (!f) return E_OUTOFMEMORY;
    const HRESULT hr = f->QueryInterface(iid, object);
    // Drops the creation reference. After a successful query the caller's reference remains; after
    // a failed one this destroys the factory.
    f->Release();
    return hr;
}

}  // namespace dx
