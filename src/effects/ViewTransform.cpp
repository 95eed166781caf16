// Choosing a transform, wiring it to the inputs and the output, the
// progress, and the 2-D execution with its background. A transform runs at a
// paint only when its generation id moved since the last paint.
#include "effects/FailureRecord.h"
#include "effects/TavrinView.h"
#include "effects/TransformPageLink.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Log.h"
#include "playback/TavrinDoc.h"

#include <algorithm>

namespace {

// The output background without a gradient: opaque, red 192, green 192, blue 255.
constexpr DXPMSAMPLE kBackground = 0xFFC0C0FFu;

bool IsMeshInterface(const GUID& id) { return id == IID_IDirect3DRMMeshBuilder3; }

// Inverted rectangles count as empty too, not just those of zero width or height.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle holding both; an empty one adds nothing.
RECT Union(const RECT& a, const RECT& b) {
    // Without these tests an empty {0, 0, 0, 0} joined with {50, 50, 80, 80} would stretch the
    // result to {0, 0, 80, 80}.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

// Replaces the current transform. The old one is released before the new one is created, so a
// failed creation leaves none and the effects display falls back to its "Welcome" text.
HRESULT CTavrinView::SelectTransform(const CLSID* clsid) {
    m_bInitializing = TRUE;
    Invalidate(FALSE);
    // Paints at once, before the slow work below; PaintEffects tests m_bInitializing first, so the
    // waiting text appears instead of the old transform's output.
    UpdateWindow();
    // The pages and output scaling of the old transform go with it, so that
    // nothing keeps acting on a transform that is no longer shown.
    m_cpTransform.Release();
    m_cpEffect.Release();
    m_cpScaleOutput.Release();
    m_cpPropPages.Release();

    // Stays the result when there is no factory or no class id, and is then recorded like a failed
    // creation.
    HRESULT hr = E_POINTER;
    if (m_cpTransFact && clsid) {
        hr = m_cpTransFact->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, *clsid, IID_IDXTransform,
                                            reinterpret_cast<void**>(&m_cpTransform));
    }
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CreateTransform() failed.");
    } else {
        hr = ReadInOutInfo();
    }
    // Also called on success: without a text, ReportError ignores any result that is not a
    // failure.
    ReportError(hr, nullptr, nullptr);
    m_bInitializing = FALSE;
    Invalidate(FALSE);
    UpdateWindow();
    if (SUCCEEDED(hr))
        LOG_INFO("effects", "transform chosen: %u of %u inputs required", m_nRequiredInputs, m_nMaxInputs);
    return hr;
}

// Asks the new transform for its optional interfaces and for the kinds of its output and first two
// inputs, then sets it up through RefreshOutput. Needs m_cpTransform to be set.
HRESULT CTavrinView::ReadInOutInfo() {
    m_cpTransform.QueryInterface(IID_IDXEffect, &m_cpEffect);
    m_cpTransform.QueryInterface(IID_IDXTScaleOutput, &m_cpScaleOutput);

    GUID ids[10];
    ULONG count = 10;
    HRESULT hr = m_cpTransform->GetInOutInfo(TRUE, 0, nullptr, ids, &count, nullptr);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("GetInOutInfo() failed.");
        return hr;
    }
    if (hr == S_OK) m_bOutputIs3D = count > 0 && IsMeshInterface(ids[0]);

    m_nRequiredInputs = 0;
    m_nMaxInputs = 0;
    for (ULONG i = 0; i < 2; ++i) {
        // An input the transform does not have takes nothing and needs nothing.
        m_bInputIsMesh[i] = FALSE;
        m_bInputRequired[i] = FALSE;
        DWORD flags = 0;
        // The count goes in as the room in ids and comes back as the number filled, so it is reset
        // for each query.
        count = 10;
        hr = m_cpTransform->GetInOutInfo(FALSE, i, &flags, ids, &count, nullptr);
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("GetInOutInfo() failed.");
            return hr;
        }
        if (hr != S_OK) continue;
        m_bInputIsMesh[i] = count > 0 && IsMeshInterface(ids[0]);
        // An input is required unless flagged optional. One required and one optional input give
        // m_nRequiredInputs 1 and m_nMaxInputs 2.
        m_bInputRequired[i] = (flags & DXINOUTF_OPTIONAL) == 0;
        if (m_bInputRequired[i]) ++m_nRequiredInputs;
        ++m_nMaxInputs;
    }
    const HRESULT described = hr;

    // Required never exceeds the maximum, as each required input is counted in both. With 1
    // required of 2, a count of 0 becomes 1 and a count of 5 becomes 2.
    m_nInputCount = std::min(std::max(m_nInputCount, m_nRequiredInputs), m_nMaxInputs);
    if (m_cpEffect) {
        float duration = 0;
        m_cpEffect->get_Duration(&duration);
        if (CTransformPageLink* page = TransformPageOf(GetDocument())) page->SetDurationText(duration);
    }
    m_cpTransform.QueryInterface(IID_ISpecifyPropertyPages, &m_cpPropPages);
    // Must precede RefreshOutput, which passes m_fProgress on to the set-up; the new transform
    // would otherwise start at the old one's progress.
    m_fProgress = 0;

    const HRESULT refreshed = RefreshOutput();
    const bool meshesOnly = (m_bInputIsMesh[0] || !m_bInputRequired[0]) && (m_bInputIsMesh[1] || !m_bInputRequired[1]);
    return m_bOutputIs3D && meshesOnly ? refreshed : described;
}

// Connects inputs and output to the transform and makes the next paint execute it. S_OK does not
// prove that Setup ran: with no transform or a missing input, m_pszMessage says why and
// PaintEffects can show it in place of the output.
HRESULT CTavrinView::SetupTransform(float progress) {
    Invalidate(FALSE);
    if (!m_cpTransform) {
        m_pszMessage = "No Transform Defined.";
        return S_OK;
    }
    // A transform can be chosen before any paint has sized the output. A provisional 100 x 100
    // output serves until ResizeOutput sees a different client size and replaces it.
    if (!m_cpOutImage) {
        if (m_nOutWidth != 100 || m_nOutHeight != 100) {
            HRESULT hr = CreateOutput3D(100, 100);
            if (SUCCEEDED(hr)) hr = CreateOutputImage(100, 100);
            if (SUCCEEDED(hr)) {
                m_nOutWidth = 100;
                m_nOutHeight = 100;
            } else {
                ReportError(hr, nullptr, nullptr);
            }
        }
        if (!m_cpTransform) return S_OK;
    }

    IUnknown* output = m_bOutputIs3D ? static_cast<IUnknown*>(m_cpOutMesh.p()) : m_cpOutImage.p();
    IUnknown* inputs[2];
    for (int i = 0; i < 2; ++i) {
        inputs[i] = m_bInputIsMesh[i] ? static_cast<IUnknown*>(m_cpInputMesh[i].p())
                                      : static_cast<IUnknown*>(m_cpInputSurface[i].p());
    }
    // Cleared on each set-up, since PaintEffects draws no output while a message stands.
    m_pszMessage = nullptr;
    // Clamped again because SetInputCount stores its argument unchecked.
    const unsigned n = std::min(std::max(m_nInputCount, m_nRequiredInputs), m_nMaxInputs);
    if (n > 0 && !inputs[0]) {
        m_pszMessage = m_bInputIsMesh[0] ? "Need mesh A for Input." : "Need surface A for Input.";
    } else if (n > 1 && !inputs[1]) {
        m_pszMessage = m_bInputIsMesh[1] ? "Need mesh B for Input." : "Need surface B for Input.";
    }
    // Comes before the return for a missing input, so the page learns the new count even when
    // Setup cannot run yet.
    if (n != m_nShownInputCount) {
        if (CTransformPageLink* page = TransformPageOf(GetDocument())) page->CheckInputCount(n);
        m_nShownInputCount = n;
    }
    // A missing input is no failure: the transform is kept and can be set up once the input is
    // there.
    if (m_pszMessage) return S_OK;

    IUnknown* outputs[1] = {output};
    const HRESULT hr = m_cpTransform->Setup(inputs, n, outputs, 1, 0);
    if (FAILED(hr)) {
        // Nothing else names this failure; without a record the display
        // would show whatever failed before.
        RECORD_VIEW_FAILURE("Transform Setup() failed.");
        // The other three pointers are interfaces of this same transform, so all four go together;
        // SetProgress would otherwise keep driving the effect.
        m_cpTransform.Release();
        m_cpEffect.Release();
        m_cpScaleOutput.Release();
        m_cpPropPages.Release();
        return hr;
    }
    if (m_cpScaleOutput) m_cpScaleOutput->SetOutputSize(SIZE{m_nOutWidth, m_nOutHeight}, FALSE);
    if (m_cpEffect) {
        m_cpEffect->put_Progress(progress);
        Invalidate(FALSE);
        UpdateWindow();
    }
    m_fProgress = progress;
    // Must follow the UpdateWindow above: a paint run there stores the current generation id, and
    // the output would then count as up to date.
    ForceExecution();
    // Tells Execute2D to refill the whole background once before the next execution.
    if (!m_bOutputIs3D) m_bRefillOutput = TRUE;
    return hr;
}

// Empties the output mesh first, so that geometry of the previous set-up does not remain in the
// scene, then sets up again with the remembered progress.
HRESULT CTavrinView::RefreshOutput() {
    if (m_cpOutMesh) {
        const HRESULT emptied = m_cpOutMesh->Empty(0);
        if (FAILED(emptied)) return emptied;
    }
    const HRESULT hr = SetupTransform(m_fProgress);
    // The set-up also succeeds with no transform, and ForceExecution needs one.
    if (SUCCEEDED(hr) && m_cpTransform) ForceExecution();
    Invalidate(FALSE);
    return hr;
}

// Makes the stored id differ from the transform's: at id 7 it stores 6, and the next paint sees a
// change. At id 0 the unsigned subtraction wraps to the largest value, which differs as well.
// Callers make sure that a transform exists.
void CTavrinView::ForceExecution() {
    ULONG id = 0;
    m_cpTransform->GetGenerationId(&id);
    m_dwGenId = id - 1;
}

void CTavrinView::InvalidateOutput() {
    if (m_cpTransform) ForceExecution();
    Invalidate(FALSE);
}

// Does not force an execution: the paint runs the transform only if its generation id has moved. A
// null rectangle invalidates the whole client area.
HRESULT CTavrinView::SetProgress(float progress, const RECT* dirty) {
    if (m_cpEffect) {
        // Outside 0..1 the effect keeps its progress; the view still remembers it.
        m_cpEffect->put_Progress(progress);
        InvalidateRect(dirty, FALSE);
        UpdateWindow();
    }
    // Kept even without an effect, because RefreshOutput and ResizeOutput hand it to later
    // set-ups.
    m_fProgress = progress;
    return S_OK;
}

// The count is stored as given, and SetupTransform limits it to what the transform accepts.
HRESULT CTavrinView::SetInputCount(unsigned count) {
    if (count == m_nInputCount) return S_OK;
    m_nInputCount = count;
    return RefreshOutput();
}

HRESULT CTavrinView::GetOutputBounds(DXBNDS* bounds, DXVEC*) {
    m_cpTransform->MapBoundsIn2Out(nullptr, 0, 0, bounds);
    return S_OK;
}

// Returns false and leaves the rectangle untouched for 3-D output or without a transform.
// Otherwise it starts at the origin and is capped by the output: bounds of 300 x 200 in a 250 x
// 250 output give {0, 0, 250, 200}.
bool CTavrinView::GetDirtyRect(RECT* rect) {
    if (m_bOutputIs3D || !m_cpTransform) return false;
    DXBNDS bounds;
    DXVEC placement;
    GetOutputBounds(&bounds, &placement);
    *rect = RECT{0, 0, std::min<LONG>(DXBoundsWidth(bounds), m_nOutWidth),
                 std::min<LONG>(DXBoundsHeight(bounds), m_nOutHeight)};
    return true;
}

// Restores the background where needed, executes the transform if it changed, and hands out the
// output image's surface, also after a failed execution. Unchanged, it hands out the pixels of the
// last run.
HRESULT CTavrinView::Execute2D(IDirectDrawSurface** out, bool changed, const RECT* clip) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = S_OK;
    if (changed) {
        DXBNDS bounds;
        DXVEC placement;
        GetOutputBounds(&bounds, &placement);
        DXBNDS reported;
        // Other bounds types only bring up a message; the execution still goes ahead.
        if (SUCCEEDED(m_cpTransform->MapBoundsIn2Out(nullptr, 0, 0, &reported)) &&
            reported.eType != DXBT_DISCRETE && reported.eType != DXBT_DISCRETE64) {
            MessageBoxA(GetSafeHwnd(), "Bounds type must be discrete.", "Bounds reporting error.",
                        MB_OK | MB_ICONINFORMATION);
        }
        // A full refill covers every partial one, so the flags are asked for only when none is
        // pending.
        if (m_bRefillOutput) {
            m_bRefillOutput = FALSE;
            RefillBackground(nullptr);
        } else {
            DWORD flags = 0;
            m_cpTransform->GetMiscFlags(&flags);
            // Such a transform mixes its result with what the output already holds; on a
            // background not restored, each run would blend over the one before.
            if ((flags & DXTMF_BLEND_WITH_OUTPUT) && !(flags & DXTMF_INPLACE_OPERATION)) {
                const RECT covered{0, 0, std::clamp<LONG>(DXBoundsWidth(bounds), 0, m_nOutWidth),
                                   std::clamp<LONG>(DXBoundsHeight(bounds), 0, m_nOutHeight)};
                // Covered {0, 0, 100, 100} and a clip of {50, 50, 200, 120} give {0, 0, 200, 120}.
                const RECT area = clip ? Union(covered, *clip) : covered;
                if (!IsEmpty(area)) RefillBackground(&area);
            }
        }
        hr = m_cpTransform->Execute(nullptr, nullptr, nullptr);
        if (FAILED(hr)) RECORD_VIEW_FAILURE("Transform execution() failed.");
    }
    if (m_cpOutImage) m_cpOutImage->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(out));
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

// Fills the given area, or the whole output for null, from the gradient if there is one and
// otherwise with the plain colour.
HRESULT CTavrinView::RefillBackground(const RECT* area) {
    DXBNDS bounds = DXDiscreteBounds(0, 0);
    if (area) {
        bounds.u.D[DXB_X] = {area->left, area->right};
        bounds.u.D[DXB_Y] = {area->top, area->bottom};
    }
    if (m_cpGradient) {
        if (!area) return m_cpGradient->Execute(nullptr, nullptr, nullptr);
        DXVEC placement;
        // The placement repeats the area's corner, so that the piece of gradient lands at its own
        // position and not at the output's origin.
        placement.u.D[DXB_X] = area->left;
        placement.u.D[DXB_Y] = area->top;
        return m_cpGradient->Execute(nullptr, &bounds, &placement);
    }
    CComPtr<IDXARGBReadWritePtr> pixels;
    const HRESULT hr = m_cpOutImage->LockSurface(area ? &bounds : nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE,
                                                 IID_IDXARGBReadWritePtr, reinterpret_cast<void**>(&pixels), nullptr);
    if (FAILED(hr)) return hr;
    // The null rectangle means all of the locked region, which the lock above has already narrowed
    // to the area.
    pixels->FillRect(nullptr, kBackground, FALSE);
    return S_OK;
}
