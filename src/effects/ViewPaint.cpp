// The paint dispatcher with its three faces, the welcome screen and the
// painter of failures and status texts.
#include "effects/FailureRecord.h"
#include "effects/Gradient.h"
#include "effects/TavrinView.h"
#include "platform/afx/DC.h"
#include "platform/afx/SurfaceDC.h"
#include "platform/afx/WindowEvents.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "playback/TavrinDoc.h"

#include <cstdio>
#include <string>

namespace {

// Notes in the log each text the effects display starts to show.
void NoteShown(const char* text) {
    static std::string last;
    if (last == text) return;
    last = text;
    LOG_DEBUG("effects", "display shows \"%s\"", text);
}

// Tells a watcher what each paint of the effects display put on the screen:
// a text, or the transform's output at its progress.
void TellText(const char* text) {
    if (platform::EventsWatched()) platform::PostEventWhenPainted("effects", std::string("text ") + text);
}
void TellOutput(IDXEffect* effect, float progress) {
    if (!platform::EventsWatched()) return;
    if (effect) effect->get_Progress(&progress);
    char detail[32];
    std::snprintf(detail, sizeof detail, "output %.3f", progress);
    platform::PostEventWhenPainted("effects", detail);
}

}  // namespace

void CTavrinView::OnDraw(CDC* dc) {
    CTavrinDoc* doc = GetDocument();
    if (!doc) return;
    if (!doc->m_pSheet) {
        // The graph's video window shows the picture. What it leaves of the
        // view is black, as after a resize: the welcome screen painted while
        // the medium opened would stay there otherwise.
        if (doc->HasVideo()) {
            CRect client;
            GetClientRect(&client);
            dc->FillSolidRect(&client, RGB(0, 0, 0));
            ShowVideoWindow(TRUE);
            return;
        }
        PaintWelcome(dc);
        return;
    }
    // The effects display takes the place of the picture while the sheet is open.
    ShowVideoWindow(FALSE);
    CRect paint;
    GetClientRect(&paint);
    if (const auto* painting = dynamic_cast<const CPaintDC*>(dc)) paint = painting->m_rcPaint;
    PaintEffects(dc, paint);
}

void CTavrinView::PaintEffects(CDC* dc, const RECT& paint) {
    CRect client;
    GetClientRect(&client);
    const HRESULT resized = ResizeOutput(client.Width(), client.Height());
    if (FAILED(resized)) {
        ReportError(resized, nullptr, dc);
        return;
    }
    if (m_nOutWidth == 0 || m_nOutHeight == 0) return;

    const char* text = m_bInitializing ? "Initializing Transform..." : !m_cpTransform ? "Welcome" : m_pszMessage;
    if (text) {
        ReportError(S_OK, text, dc);
        return;
    }

    ULONG id = 0;
    m_cpTransform->GetGenerationId(&id);
    const bool changed = id != m_dwGenId;
    m_dwGenId = id;

    CComPtr<IDirectDrawSurface> out;
    const HRESULT hr = m_bOutputIs3D ? Render3D(&out, changed) : Execute2D(&out, changed, &paint);
    // The failure is what the user must see: the old picture is not copied over it.
    if (FAILED(hr)) {
        ReportError(hr, nullptr, dc);
        return;
    }
    if (out) ShowOutput(dc, out, paint);
    NoteShown("the transform's output");
    if (!m_bAnimationRunning) TellOutput(m_cpEffect, m_fProgress);
}

void CTavrinView::ShowVideoWindow(BOOL show) {
    CTavrinDoc* doc = GetDocument();
    if (!doc || !doc->m_pGraph) return;
    CComPtr<IVideoWindow> video;
    doc->m_pGraph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video));
    LONG visible = 0;
    if (!video || FAILED(video->get_Visible(&visible)) || (visible != 0) == (show != FALSE)) return;
    video->put_Visible(show ? -1 : 0);
    LOG_DEBUG("effects", "video window %s", show ? "shown" : "hidden");
}

HRESULT CTavrinView::ResizeOutput(int width, int height) {
    if (width == 0 || height == 0) return S_OK;
    if (width == m_nOutWidth && height == m_nOutHeight) return S_OK;
    HRESULT hr = CreateOutput3D(width, height);
    if (SUCCEEDED(hr)) hr = CreateOutputImage(width, height);
    if (FAILED(hr)) {
        // The old size stays, so the next paint tries again.
        ReportError(hr, nullptr, nullptr);
        return hr;
    }
    m_nOutWidth = width;
    m_nOutHeight = height;
    hr = SetupTransform(m_fProgress);
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

void CTavrinView::ShowOutput(CDC* dc, IDirectDrawSurface* out, const RECT& paint) {
    if (m_bOutputIs3D) {
        CRect client;
        GetClientRect(&client);
        CRect screen = client;
        ClientToScreen(&screen);
        // The clipper keeps the blit to the visible part of the view.
        if (m_cpPrimarySurface && SUCCEEDED(m_cpPrimarySurface->Blt(&screen, out, &client, DDBLT_WAIT, nullptr)))
            return;
        IDXSurfaceDC* surfaceDC = nullptr;
        if (FAILED(out->GetDC(&surfaceDC))) return;
        CSurfaceDC source(surfaceDC);
        dc->BitBlt(0, 0, m_nOutWidth, m_nOutHeight, &source, 0, 0, SRCCOPY);
        out->ReleaseDC(surfaceDC);
        return;
    }
    IDXSurfaceDC* surfaceDC = nullptr;
    if (FAILED(out->GetDC(&surfaceDC))) return;
    CSurfaceDC source(surfaceDC);
    const CRect area = paint;
    dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &source, area.left, area.top, SRCCOPY);
    out->ReleaseDC(surfaceDC);
}

void CTavrinView::ReportError(HRESULT hr, const char* text, CDC* dc) {
    std::string formatted;
    if (!text) {
        if (hr >= 0) return;
        formatted = FormatFailure(hr);
        text = formatted.c_str();
        if (!dc) LOG_WARNING("effects", "failure reported: %s", text);
    }
    // Without a context the record waits for a later paint.
    if (!dc) return;
    NoteShown(text);
    TellText(text);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(0, 0, 0));
    dc->SetTextColor(RGB(255, 255, 255));
    // The box follows the output's size, which is 0 x 0 before the first
    // effects paint: then the text has no room and only the black shows.
    CRect box(20, 40, m_nOutWidth - 20, m_nOutHeight - 20);
    dc->DrawText(text, -1, &box, DT_CENTER | DT_WORDBREAK);
}

void CTavrinView::PaintWelcome(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    FillVerticalGradient(dc, &client, 2, 96);
    CFont font;
    font.CreateFont(36, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, "Roman");
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->DrawText("\n\nHarnock\nPomrel Player XP", -1, &client, DT_CENTER);
    dc->SelectObject(old);
    font.DeleteObject();
}
