/*
 * Implements the render device: a surface to draw on, a depth buffer with one float per pixel and
 * scratch memory. Create builds all three together, and the setters check quality and render mode
 * before storing them. Viewports draw into the surface directly, so Update only marks it as
 * changed. Capabilities are answered by a separate small object that shares no state with the
 * device.
 */
#include "platform/rm/Device.h"

#include "platform/rm/Rasterizer.h"
#include "platform/rm/RenderScratch.h"

#include <new>

namespace rm {

const IID IID_RMDeviceImpl = {0x7D3E51A4, 0x1B2C, 0x4E6F, {0x8A, 0x11, 0x52, 0x0C, 0x9D, 0x43, 0x6B, 0x05}};

// Gives null for a null object or one that doesn't answer the internal id. QueryInterface has
// already counted the reference, which the returned smart pointer then owns.
CComPtr<Device> DeviceFrom(IUnknown* object) {
    CComPtr<Device> d;
    if (object) object->QueryInterface(IID_RMDeviceImpl, reinterpret_cast<void**>(&d));
    return d;
}

namespace {

// The immediate-mode face of a device: only its capabilities.
class CapsDevice final : public RefCounted, public IDirect3DDevice2 {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDirect3DDevice2) return E_NOINTERFACE;
        *object = static_cast<IDirect3DDevice2*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* software) override {
        if (!hardware || !software) return E_POINTER;
        // Callers must set dwSize in both structures beforehand; a default-constructed description
        // already carries the expected 252.
        if (hardware->dwSize != sizeof(D3DDEVICEDESC) || software->dwSize != sizeof(D3DDEVICEDESC))
            return E_INVALIDARG;
        // There is no rasterising hardware: the hardware description is empty
        // (in particular no culling), whichever device was asked for.
        *hardware = D3DDEVICEDESC{};
        Device::SoftwareCaps(software);
        return S_OK;
    }
};

}  // namespace

void Device::SoftwareCaps(D3DDEVICEDESC* d) {
    *d = D3DDEVICEDESC{};
    d->dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRICAPS;
    d->dcmColorModel = D3DCOLOR_RGB;
    d->dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX;
    d->bClipping = TRUE;
    D3DPRIMCAPS& t = d->dpcTriCaps;
    t.dwMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    t.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL;
    t.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB;
    t.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE;
    t.dwTextureFilterCaps = D3DPTFILTERCAPS_LINEAR;
    d->dwDeviceRenderBitDepth = 32;
    d->dwDeviceZBufferBitDepth = 32;
    d->dwMinTextureWidth = d->dwMinTextureHeight = 1;
    d->dwMaxTextureWidth = d->dwMaxTextureHeight = static_cast<DWORD>(dx::kMaxSurfaceSide);
    d->dvGuardBandLeft = d->dvGuardBandTop = -kGuardBand;
    d->dvGuardBandRight = d->dvGuardBandBottom = kGuardBand;
}

Device::Device(dx::DxSurface* surface)
    : m_surface(surface), m_scratch(std::make_unique<RenderScratch>()) {}

// Defined here because the header only forward-declares RenderScratch, and unique_ptr needs the
// complete type to delete it.
Device::~Device() = default;

HRESULT Device::Create(dx::DxSurface* surface, Device** device) {
    if (!device || !surface) return E_POINTER;
    *device = nullptr;
    Device* d = nullptr;
    try {
        d = new Device(surface);
        // Widening before the multiplication keeps the product out of int arithmetic; a 640 by 480
        // surface gets 307200 entries.
        d->m_depth.assign(static_cast<std::size_t>(surface->Width()) * surface->Height(), 2.0f);
    } catch (const std::bad_alloc&) {
        // Still null if the constructor threw; set if only the depth allocation failed, and then
        // the half-built device must be released.
        if (d) d->Release();
        return E_OUTOFMEMORY;
    }
    *device = d;
    return S_OK;
}

HRESULT Device::QueryInterface(REFIID iid, void** object) {
    // DeviceFrom reads this pointer back as a Device*, so it must be stored as exactly that type,
    // not as an interface base.
    if (object && iid == IID_RMDeviceImpl) {
        *object = this;
        AddRef();
        return S_OK;
    }
    return Answer(iid, object, {&IID_IDirect3DRMDevice3});
}

HRESULT Device::SetRenderMode(DWORD flags) {
    if (flags & ~(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY)) return D3DRMERR_BADVALUE;
    m_renderMode = flags;
    return S_OK;
}

HRESULT Device::SetQuality(D3DRMRENDERQUALITY quality) {
    if (quality & ~(D3DRMSHADE_MASK | D3DRMLIGHT_MASK | D3DRMFILL_MASK)) return D3DRMERR_BADVALUE;
    // The shade mask spans three bits, so 3 to 7 pass the test above. For example, 137 has shade 1
    // and is accepted, while 139 has shade 3 and is refused, leaving the old quality in place.
    if ((quality & D3DRMSHADE_MASK) > D3DRMSHADE_PHONG) return D3DRMERR_BADVALUE;
    m_quality = quality;
    return S_OK;
}

// Each call makes a new object, so two results never compare equal while both are held.
HRESULT Device::GetDirect3DDevice2(IDirect3DDevice2** device) {
    if (!device) return E_POINTER;
    *device = new (std::nothrow) CapsDevice;
    return *device ? S_OK : E_OUTOFMEMORY;
}

HRESULT Device::Update() {
    // Viewports draw straight into the surface; the update makes the new
    // picture count as a change of the surface for its readers.
    m_surface->Touch();
    return S_OK;
}

}  // namespace rm
