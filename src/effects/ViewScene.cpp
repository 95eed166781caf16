// The 3-D side of the renderer. Every operation here needs the retained-mode
// object; without it (as on a machine that has none) each one does nothing
// and succeeds, and 3-D transforms are never offered. The engine exists
// apart (platform/rm) and is joined to the view by the 3-D work, which
// fills in the branches that have an object.
#include "effects/TavrinView.h"

#include "platform/sys/Log.h"

HRESULT CTavrinView::CreateRetainedMode() {
    // The view asks for no retained-mode object until the 3-D scene is
    // joined to it: it is made with 3-D features off.
    m_cpD3DRM.Release();
    LOG_INFO("effects", "no retained-mode object: 3-D transforms are off");
    return S_OK;
}

// No render target, device or viewport without the retained-mode object.
HRESULT CTavrinView::CreateOutput3D(int, int) { return S_OK; }

HRESULT CTavrinView::BuildScene() {
    // Without a scene to build, the first opening is over all the same.
    g_bFirstOpening = FALSE;
    return S_OK;
}

HRESULT CTavrinView::Render3D(IDirectDrawSurface** out, bool) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (m_cpOut3DSurf) {
        *out = m_cpOut3DSurf;
        (*out)->AddRef();
    }
    return S_OK;
}

HRESULT CTavrinView::SetFlatShading(BOOL) {
    Invalidate(FALSE);
    if (!m_cpDevice) return S_FALSE;
    return S_OK;
}

void CTavrinView::OnMouseMove(UINT flags, CPoint point) {
    CView::OnMouseMove(flags, point);
    if (!m_bOutputIs3D) return;
}
