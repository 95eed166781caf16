// The 3-D side of the renderer: the scene graph the 3-D transforms put their
// output in, the device that renders it off screen, a frame with the bounds
// check, and the shading switch. Every operation here needs the
// retained-mode object; without it (a machine that has none) each one does
// nothing and succeeds, and 3-D transforms are never offered.
#include "effects/BoundsReport.h"
#include "effects/FailureRecord.h"
#include "effects/TavrinView.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Log.h"

namespace {

// One line per limit of the reported bounds that the output mesh's box
// passes, in a fixed order.
struct BoundsLimit {
    int axis;      // DXB_X, DXB_Y, DXB_Z
    bool maximum;  // the box's maximum above the bounds' maximum, else its minimum below the minimum
    const char* line;
};

constexpr BoundsLimit kBoundsLimits[] = {
    {DXB_X, false, "Minimum X bound exceeded.\n"}, {DXB_Y, false, "Minimum Y bound exceeded.\n"},
    {DXB_Z, false, "Minimum Z bound exceeded.\n"}, {DXB_X, true, "Maximum X bound exceeded.\n"},
    {DXB_Y, true, "Maximum Y bound exceeded.\n"},  {DXB_Z, true, "Maximum Z bound exceeded.\n"},
};

float BoxValue(const D3DRMBOX& box, int axis, bool maximum) {
    const D3DVECTOR& v = maximum ? box.max : box.min;
    return axis == DXB_X ? v.x : axis == DXB_Y ? v.y : v.z;
}

// The surface the 3-D device renders into: a description of 108 bytes.
DDSURFACEDESC TargetDescription(int cx, int cy, DWORD caps) {
    DDSURFACEDESC desc;
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwHeight = static_cast<DWORD>(cy);
    desc.dwWidth = static_cast<DWORD>(cx);
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

}  // namespace

std::string BoundsReport(const D3DRMBOX& box, const DXBNDS& bounds) {
    std::string text;
    for (const BoundsLimit& limit : kBoundsLimits) {
        const float value = BoxValue(box, limit.axis, limit.maximum);
        const DXCBND& range = bounds.u.C[limit.axis];
        if (limit.maximum ? value > range.Max : value < range.Min) text += limit.line;
    }
    return text;
}

HRESULT CTavrinView::CreateRetainedMode() {
    CComPtr<IDirect3DRM> made;
    HRESULT hr = Direct3DRMCreate(&made);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("Direct3DRMCreate() failed.");
        return hr;
    }
    m_cpD3DRM.Release();
    if (FAILED(made.QueryInterface(IID_IDirect3DRM3, &m_cpD3DRM))) {
        LOG_INFO("effects", "no retained-mode object: 3-D transforms are off");
        return S_OK;
    }
    hr = m_cpD3DRM->SetDefaultTextureColors(256);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->SetDefaultTextureShades(256);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("Default texture setup failed.");
        return hr;
    }
    // The scene is right-handed. The answer is not checked: an engine that
    // refuses keeps its own handedness and still draws.
    DWORD options = 0;
    m_cpD3DRM->GetOptions(&options);
    m_cpD3DRM->SetOptions((options & ~D3DRMOPTIONS_LEFTHANDED) | D3DRMOPTIONS_RIGHTHANDED);
    return S_OK;
}

HRESULT CTavrinView::BuildScene() {
    if (!m_cpD3DRM) {
        g_bFirstOpening = FALSE;
        return S_OK;
    }
    // The first failing call ends the build; the first opening then stays
    // unfinished, so the next opening loads the default meshes again.
    HRESULT hr = m_cpD3DRM->CreateFrame(nullptr, &m_cpScene);
    if (SUCCEEDED(hr)) hr = m_cpScene->SetSceneBackgroundRGB(0, 0, 0.15f);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateFrame(m_cpScene, &m_cpCamera);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateFrame(m_cpScene, &m_cpLightPivot);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateFrame(m_cpLightPivot, &m_cpLightFrame);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &m_cpLight);
    if (SUCCEEDED(hr)) hr = m_cpLightFrame->AddLight(m_cpLight);
    if (SUCCEEDED(hr)) hr = m_cpLight->SetUmbra(0.5f);
    if (SUCCEEDED(hr)) hr = m_cpLight->SetPenumbra(0.9f);
    if (SUCCEEDED(hr)) hr = m_cpLightFrame->SetPosition(m_cpLightPivot, 0, 0, 4);
    if (SUCCEEDED(hr)) hr = m_cpLightFrame->SetOrientation(m_cpLightPivot, 0, 0, -1, 0, 1, 0);
    if (SUCCEEDED(hr)) hr = m_cpCamera->SetPosition(m_cpScene, 0, 0, 4);
    if (SUCCEEDED(hr)) hr = m_cpCamera->SetOrientation(m_cpScene, 0, 0, -1, 0, 1, 0);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateFrame(m_cpScene, &m_cpMeshFrame);
    if (SUCCEEDED(hr)) hr = m_cpD3DRM->CreateMeshBuilder(&m_cpOutMesh);
    if (SUCCEEDED(hr)) hr = m_cpMeshFrame->AddVisual(m_cpOutMesh);
    if (SUCCEEDED(hr)) hr = m_cpOutMesh->SetPerspective(TRUE);
    if (FAILED(hr)) {
        LOG_WARNING("effects", "the 3-D scene could not be built (hr 0x%08x)", static_cast<unsigned>(hr));
        return hr;
    }
    g_bFirstOpening = FALSE;
    LOG_DEBUG("effects", "3-D scene built");
    // An existing viewport follows the new camera: the old camera's scene is
    // gone, and with it the background the viewport clears to.
    if (m_cpDevice) {
        hr = CreateViewport(static_cast<int>(m_cpDevice->GetWidth()), static_cast<int>(m_cpDevice->GetHeight()));
        if (FAILED(hr)) return hr;
    }
    // A 3-D transform chosen as the sheet opened (its transform page first
    // shown) writes into the output mesh of the scene before; it is set up
    // again on the new one, or it would draw where nothing looks.
    if (m_cpTransform && m_bOutputIs3D) return RefreshOutput();
    return S_OK;
}

bool CTavrinView::CreateHardwareDevice(int cx, int cy) {
    const DDSURFACEDESC desc =
        TargetDescription(cx, cy, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
    if (FAILED(m_cpDD->CreateSurface(&desc, &m_cpOut3DSurf, nullptr))) return false;
    if (FAILED(m_cpD3DRM->CreateDeviceFromSurface(&IID_IDirect3DHALDevice, m_cpDD, m_cpOut3DSurf, 0, &m_cpDevice)))
        return false;
    if (FAILED(m_cpDevice->SetRenderMode(D3DRMRENDERMODE_SORTEDTRANSPARENCY))) return false;
    CComPtr<IDirect3DDevice2> device;
    if (FAILED(m_cpDevice->GetDirect3DDevice2(&device))) return false;
    D3DDEVICEDESC hardware, software;
    hardware.dwSize = software.dwSize = 252;
    if (FAILED(device->GetCaps(&hardware, &software))) return false;
    return (hardware.dpcTriCaps.dwMiscCaps & D3DPMISCCAPS_CULLCW) != 0;
}

HRESULT CTavrinView::CreateSoftwareDevice(int cx, int cy) {
    const DDSURFACEDESC desc =
        TargetDescription(cx, cy, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE);
    HRESULT hr = m_cpDD->CreateSurface(&desc, &m_cpOut3DSurf, nullptr);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("Out3DSurf CreateSurface() failed.");
        return hr;
    }
    hr = m_cpD3DRM->CreateDeviceFromSurface(&IID_IDirect3DRGBDevice, m_cpDD, m_cpOut3DSurf, 0, &m_cpDevice);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CreateDeviceFromSurface() failed.");
        return hr;
    }
    hr = m_cpDevice->SetRenderMode(D3DRMRENDERMODE_SORTEDTRANSPARENCY);
    if (FAILED(hr)) RECORD_VIEW_FAILURE("SetRenderMode() failed.");
    return hr;
}

HRESULT CTavrinView::CreateOutput3D(int cx, int cy) {
    if (!m_cpD3DRM) return S_OK;
    m_cpOut3DSurf.Release();
    m_cpDevice.Release();
    // Without rasterising hardware that culls, the software rasteriser draws
    // the same picture; the user is not told which one it is.
    if (!CreateHardwareDevice(cx, cy)) {
        m_cpOut3DSurf.Release();
        m_cpDevice.Release();
        const HRESULT hr = CreateSoftwareDevice(cx, cy);
        if (FAILED(hr)) {
            ReportError(hr, nullptr, nullptr);
            return hr;
        }
    }
    m_cpDevice->SetQuality(D3DRMRENDER_GOURAUD);
    const HRESULT hr = CreateViewport(cx, cy);
    if (SUCCEEDED(hr)) LOG_DEBUG("effects", "3-D output %dx%d", cx, cy);
    return hr;
}

HRESULT CTavrinView::CreateViewport(int cx, int cy) {
    // The viewport looks through the camera of the scene it is made with.
    m_cpViewport.Release();
    HRESULT hr = m_cpD3DRM->CreateViewport(m_cpDevice, m_cpCamera, 0, 0, static_cast<DWORD>(cx),
                                           static_cast<DWORD>(cy), &m_cpViewport);
    if (FAILED(hr)) {
        AfxMessageBox("create viewport error");
        return hr;
    }
    hr = m_cpViewport->SetProjection(D3DRMPROJECT_PERSPECTIVE);
    if (FAILED(hr)) {
        AfxMessageBox("set projection error");
        return hr;
    }
    hr = m_cpViewport->SetUniformScaling(FALSE);
    if (FAILED(hr)) AfxMessageBox("set uniform scaling error");
    return hr;
}

HRESULT CTavrinView::ExecuteMesh() {
    DXBNDS bounds;
    bounds.eType = DXBT_CONTINUOUS;
    HRESULT hr = m_cpTransform->MapBoundsIn2Out(nullptr, 0, 0, &bounds);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("MapBoundsIn2Out() failed.");
        return hr;
    }
    hr = m_cpTransform->Execute(nullptr, nullptr, nullptr);
    if (FAILED(hr)) {
        m_pszMessage = "Execution of Transform failed.";
        RECORD_VIEW_FAILURE("Execution of Transform failed.");
        return hr;
    }
    D3DRMBOX box;
    // An empty output has no box to go beyond the bounds with.
    if (FAILED(m_cpOutMesh->GetBox(&box))) return S_OK;
    const std::string report = BoundsReport(box, bounds);
    if (!report.empty()) {
        LOG_WARNING("effects", "the 3-D output leaves its bounds: %s", report.c_str());
        MessageBoxA(GetSafeHwnd(), report.c_str(), "Bounds reporting error.", MB_OK | MB_ICONINFORMATION);
    }
    return S_OK;
}

HRESULT CTavrinView::RenderScene() {
    HRESULT hr = m_cpViewport->ForceUpdate(0, 0, static_cast<DWORD>(m_nOutWidth), static_cast<DWORD>(m_nOutHeight));
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("pViewport->ForceUpdate() failed.");
        return hr;
    }
    hr = m_cpViewport->Clear(D3DRMCLEAR_ALL);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("pViewport->Clear() failed.");
        return hr;
    }
    hr = m_cpViewport->Render(m_cpScene);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("pViewport->Render() failed.");
        return hr;
    }
    hr = m_cpDevice->Update();
    if (FAILED(hr)) RECORD_VIEW_FAILURE("pD3DDevice->Update() failed.");
    return hr;
}

HRESULT CTavrinView::Render3D(IDirectDrawSurface** out, bool changed) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Before the first set-up, or after a failed one, there is nothing to
    // draw with: the display shows a recorded failure instead of crashing.
    if (!m_cpViewport || !m_cpDevice || !m_cpScene || !m_cpOutMesh) {
        RECORD_VIEW_FAILURE("No 3-D output to render into.");
        ReportError(E_POINTER, nullptr, nullptr);
        return E_POINTER;
    }
    HRESULT hr = changed ? ExecuteMesh() : S_OK;
    if (SUCCEEDED(hr)) hr = RenderScene();
    *out = m_cpOut3DSurf;
    if (*out) (*out)->AddRef();
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

HRESULT CTavrinView::SetFlatShading(BOOL flat) {
    Invalidate(FALSE);
    if (!m_cpDevice) return S_FALSE;
    const D3DRMRENDERQUALITY quality = m_cpDevice->GetQuality();
    return m_cpDevice->SetQuality((quality & ~D3DRMSHADE_MASK) | (flat ? D3DRMSHADE_FLAT : D3DRMSHADE_GOURAUD));
}
