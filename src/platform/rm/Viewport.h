// A viewport: a rectangle of a device seen through a camera frame.
// Platform-internal.
#pragma once

#include "platform/rm/Device.h"
#include "platform/rm/Frame.h"

namespace rm {

// Device, camera, rectangle and handedness are set at construction and have no setters; the
// projection settings start with usable defaults, so a new viewport can render at once.
class Viewport final : public RMObject<IDirect3DRMViewport2> {
public:
    Viewport(Device* device, Frame* camera, const RECT& area, bool rightHanded)
        : m_device(device), m_camera(camera), m_area(area), m_rightHanded(rightHanded) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT SetProjection(D3DRMPROJECTIONTYPE type) override;
    D3DRMPROJECTIONTYPE GetProjection() override { return m_projection; }
    HRESULT SetUniformScaling(BOOL uniform) override;
    BOOL GetUniformScaling() override { return m_uniform; }
    HRESULT SetFront(D3DVALUE front) override;
    HRESULT SetBack(D3DVALUE back) override;
    HRESULT SetField(D3DVALUE field) override;
    D3DVALUE GetFront() override { return m_front; }
    D3DVALUE GetBack() override { return m_back; }
    D3DVALUE GetField() override { return m_field; }
    HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) override;
    HRESULT Clear(DWORD flags) override;
    HRESULT Render(IDirect3DRMFrame3* scene) override;

private:
    // The counted references keep the device and the camera frame alive as long as the viewport.
    CComPtr<Device> m_device;
    CComPtr<Frame> m_camera;
    // Right and bottom are exclusive: the width is right minus left.
    RECT m_area;
    bool m_rightHanded;
    D3DRMPROJECTIONTYPE m_projection = D3DRMPROJECT_PERSPECTIVE;
    BOOL m_uniform = TRUE;
    // The defaults already satisfy 0 < front < back, which SetFront and SetBack rely on when they
    // compare against each other's plane.
    float m_front = 1.0f;
    float m_back = 100.0f;
    float m_field = 0.5f;
};

}  // namespace rm
