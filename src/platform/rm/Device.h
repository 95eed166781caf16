// The device: a render target (an engine surface), its depth buffer, the
// quality and render mode, and the capability descriptions. Platform-internal.
#pragma once

#include "platform/dx/Surface.h"
#include "platform/rm/RMObject.h"

#include <memory>
#include <vector>

namespace rm {

struct RenderScratch;

extern const IID IID_RMDeviceImpl;

class Device final : public RMObject<IDirect3DRMDevice3> {
public:
    // The hardware device (IID_IDirect3DHALDevice) and the software one are
    // the same rasteriser; the hardware description promises nothing.
    static HRESULT Create(dx::DxSurface* surface, Device** device);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT SetRenderMode(DWORD flags) override;
    DWORD GetRenderMode() override { return m_renderMode; }
    HRESULT SetQuality(D3DRMRENDERQUALITY quality) override;
    D3DRMRENDERQUALITY GetQuality() override { return m_quality; }
    HRESULT GetDirect3DDevice2(IDirect3DDevice2** device) override;
    HRESULT Update() override;
    DWORD GetWidth() override { return static_cast<DWORD>(m_surface->Width()); }
    DWORD GetHeight() override { return static_cast<DWORD>(m_surface->Height()); }

    dx::DxSurface* Surface() const { return m_surface; }
    std::vector<float>& Depth() { return m_depth; }
    RenderScratch& Scratch() { return *m_scratch; }
    // Filled into a description by GetCaps.
    static void SoftwareCaps(D3DDEVICEDESC* desc);

private:
    explicit Device(dx::DxSurface* surface);
    ~Device() override;
    CComPtr<dx::DxSurface> m_surface;
    std::vector<float> m_depth;
    std::unique_ptr<RenderScratch> m_scratch;
    DWORD m_renderMode = 0;
    D3DRMRENDERQUALITY m_quality = D3DRMRENDER_FLAT;
};

CComPtr<Device> DeviceFrom(IUnknown* object);

}  // namespace rm
