/*
 * Holds the projection settings of one camera's view and hands them to the scene renderer. The
 * setters check each value before storing it, so Render can copy the fields into a ViewSetup
 * without checking them again. Clear and Render are separate calls that share the device's surface
 * and depth buffer, and both read the camera frame anew each time.
 */
#include "platform/rm/Viewport.h"

#include "platform/rm/RasterizerClear.h"
#include "platform/rm/SceneRenderer.h"

#include <algorithm>
#include <cmath>

namespace rm {

HRESULT Viewport::QueryInterface(REFIID iid, void** object) {
    return Answer(iid, object, {&IID_IDirect3DRMViewport2});
}

HRESULT Viewport::SetProjection(D3DRMPROJECTIONTYPE type) {
    if (type != D3DRMPROJECT_PERSPECTIVE && type != D3DRMPROJECT_ORTHOGRAPHIC) return D3DRMERR_BADVALUE;
    m_projection = type;
    return S_OK;
}

HRESULT Viewport::SetUniformScaling(BOOL uniform) {
    // Any nonzero value is stored as TRUE, so the getter returns 1 even after a call with 5.
    m_uniform = uniform ? TRUE : FALSE;
    return S_OK;
}

// The planes keep 0 < front < back; the field is positive.
HRESULT Viewport::SetFront(D3DVALUE front) {
    // The negated comparisons also reject NaN, which compares false with everything. Because each
    // plane is checked against the other's current value, order matters: going from 1..100 to
    // 200..500 needs SetBack first, as a front of 200 fails against a back of 100.
    if (!(front > 0) || !(front < m_back)) return D3DRMERR_BADVALUE;
    m_front = front;
    return S_OK;
}

HRESULT Viewport::SetBack(D3DVALUE back) {
    // Infinity would pass the comparison with the front plane, so it needs its own test.
    if (!(back > m_front) || !std::isfinite(back)) return D3DRMERR_BADVALUE;
    m_back = back;
    return S_OK;
}

HRESULT Viewport::SetField(D3DVALUE field) {
    if (!(field > 0) || !std::isfinite(field)) return D3DRMERR_BADVALUE;
    m_field = field;
    return S_OK;
}

HRESULT Viewport::ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) {
    // Every render redraws the whole viewport; the rectangle is only checked.
    if (x1 > x2 || y1 > y2) return D3DRMERR_BADVALUE;
    return S_OK;
}

HRESULT Viewport::Clear(DWORD flags) {
    // Unknown flag bits are refused before the surface is locked or anything is written.
    if (flags & ~D3DRMCLEAR_ALL) return D3DRMERR_BADVALUE;
    dx::DxSurface* s = m_device->Surface();
    dx::ScopedSurfaceLock lock(s, true);
    if (FAILED(lock.Result())) return lock.Result();
    // Only the part of the rectangle on the surface is touched: with left -10 and right 50 on a
    // surface 40 wide, columns 0 to 39 are cleared.
    const LONG left = std::max<LONG>(0, m_area.left), top = std::max<LONG>(0, m_area.top);
    const LONG right = std::min(s->Width(), m_area.right), bottom = std::min(s->Height(), m_area.bottom);
    // The background belongs to the scene the camera is in.
    const D3DCOLOR background = 0xFF000000u | (m_camera->Root()->GetSceneBackground() & 0xFFFFFFu);
    std::vector<float>& depth = m_device->Depth();
    // A viewport wholly beside the surface clears nothing.
    const std::size_t n = right > left ? static_cast<std::size_t>(right - left) : 0;
    for (LONG y = top; y < bottom; ++y) {
        if (flags & D3DRMCLEAR_TARGET) FillPixels(s->Row(y) + left, n, background);
        // The depth buffer is addressed with the surface's width, so it must hold one float per
        // surface pixel: row 2, column 10 at width 640 is element 1290.
        if (flags & D3DRMCLEAR_ZBUFFER) FillDepth(depth.data() + static_cast<std::size_t>(y) * s->Width() + left, n, 2.0f);
    }
    // Depth values live in the device, so clearing them alone does not count as a change to the
    // surface.
    if (flags & D3DRMCLEAR_TARGET) s->Touch();
    return S_OK;
}

HRESULT Viewport::Render(IDirect3DRMFrame3* scene) {
    CComPtr<Frame> root = FrameFrom(scene);
    if (!root) return scene ? D3DRMERR_BADOBJECT : E_POINTER;
    ViewSetup view;
    view.camera = m_camera->World();
    view.rightHanded = m_rightHanded;
    view.perspective = m_projection == D3DRMPROJECT_PERSPECTIVE;
    view.uniformScaling = m_uniform != FALSE;
    view.front = m_front;
    view.back = m_back;
    view.field = m_field;
    // The rectangle is passed unclipped, unlike in Clear, so it may reach beyond the surface.
    view.left = m_area.left;
    view.top = m_area.top;
    view.width = m_area.right - m_area.left;
    view.height = m_area.bottom - m_area.top;
    return RenderScene(view, *root, *m_device);
}

}  // namespace rm
