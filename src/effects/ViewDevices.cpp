// The devices of the effects renderer: DirectDraw with the primary surface
// clipped to the view, the transform and surface factories, the gradient
// that paints the output's background, and the 2-D output image.
#include "effects/FailureRecord.h"
#include "effects/TavrinView.h"
#include "platform/sys/Log.h"

// Each step needs what an earlier one made: the factory gives DirectDraw, DirectDraw gives the
// primary surface and the clipper, and the clipper is tied to the window before the surface takes
// it. The first failure is recorded, reported and returned, so the members of later steps are not
// filled.
HRESULT CTavrinView::InitDirectDraw() {
    HRESULT hr = CoCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_IDirectDrawFactory, reinterpret_cast<void**>(&m_cpDDFactory));
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CoCreateInstance(CLSID_DirectDrawFactory ... ) failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    CWnd* top = GetParentFrame();
    // The cooperative level is set on the top-level frame when there is one, with the view's own
    // window as the fallback; DDSCL_NORMAL leaves the display mode and other programs' windows
    // alone.
    hr = m_cpDDFactory->CreateDirectDraw(nullptr, top ? top->GetSafeHwnd() : GetSafeHwnd(), DDSCL_NORMAL, 0, nullptr,
                                         &m_cpDD);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CreateDirectDraw() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    DDSURFACEDESC desc;
    // DirectDraw rejects a descriptor whose dwSize is not filled in, and dwFlags tells it that
    // only the caps field is to be read.
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    hr = m_cpDD->CreateSurface(&desc, &m_cpPrimarySurface, nullptr);
    if (FAILED(hr)) {
        m_cpPrimarySurface.Release();
        RECORD_VIEW_FAILURE("primary surface CreateSurface() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    hr = m_cpDD->CreateClipper(0, &m_cpClipper, nullptr);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CreateClipper() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    // With a window attached, the clipper follows that window's visible region, so blits to the
    // primary surface stay inside the view even when it is moved or partly covered.
    hr = m_cpClipper->SetHWnd(0, GetSafeHwnd());
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("m_cpClipper->SetHWnd() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    hr = m_cpPrimarySurface->SetClipper(m_cpClipper);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("m_cpPrimarySurface->SetClipper() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    // An absent retained mode comes back as S_OK with m_cpD3DRM empty, so only a real failure ends
    // the creation of the view here.
    hr = CreateRetainedMode();
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

HRESULT CTavrinView::InitTransformFactory() {
    HRESULT hr = CoCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_IDXTransformFactory, reinterpret_cast<void**>(&m_cpTransFact));
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CoCreateInstance() of DXTransformFactory failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    // The factory is given the view's own DirectDraw object, so InitDirectDraw must have succeeded
    // first.
    hr = m_cpTransFact->SetService(SID_SDirectDraw3, m_cpDD, FALSE);
    // Without a retained-mode object the service is simply absent.
    if (SUCCEEDED(hr)) hr = m_cpTransFact->SetService(SID_SDirect3DRM, m_cpD3DRM, FALSE);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("pTransFact->SetService() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    hr = m_cpTransFact.QueryInterface(IID_IDXSurfaceFactory, &m_cpSurfFact);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("TransFact QueryInterface() for SurfaceFactory failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    // The gradient is made without inputs or outputs; CreateOutputImage binds it to each new
    // output image.
    hr = m_cpTransFact->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, CLSID_DXGradient, IID_IDXTransform,
                                        reinterpret_cast<void**>(&m_cpGradient));
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("Gradient Transform failed");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    LOG_INFO("effects", "effects renderer ready");
    return S_OK;
}

HRESULT CTavrinView::CreateOutputImage(int cx, int cy) {
    const DXBNDS bounds = DXDiscreteBounds(cx, cy);
    // Dropping the old image first means a failed creation leaves the member empty instead of
    // holding an image of the former size.
    m_cpOutImage.Release();
    m_bRefillOutput = TRUE;
    // Without the engine (the option autoexit) there is nothing to draw into;
    // the display then shows only its texts.
    if (!m_cpSurfFact) return S_OK;
    HRESULT hr = m_cpSurfFact->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                             reinterpret_cast<void**>(&m_cpOutImage));
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("OutImage CreateSurface() failed.");
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    const SIZE size{cx, cy};
    if (m_cpGradient) {
        IUnknown* outputs[1] = {m_cpOutImage.p()};
        // Setup binds the gradient to one particular surface, so it must be repeated for every new
        // output image.
        m_cpGradient->Setup(nullptr, 0, outputs, 1, 0);
        CComPtr<IDXTScaleOutput> scale;
        if (SUCCEEDED(m_cpGradient.QueryInterface(IID_IDXTScaleOutput, &scale))) scale->SetOutputSize(size, FALSE);
    }
    if (m_cpScaleOutput) m_cpScaleOutput->SetOutputSize(size, FALSE);
    CComPtr<IDirectDrawSurface> surface;
    if (SUCCEEDED(m_cpOutImage->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&surface)))) {
        IDXSurfaceDC* dc = nullptr;
        if (SUCCEEDED(surface->GetDC(&dc))) surface->ReleaseDC(dc);
    }
    return S_OK;
}
