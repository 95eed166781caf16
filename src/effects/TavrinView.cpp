/*
 * Creates the view, answers size changes and copies the picture to the clipboard. Creation
 * registers the view with the application and then brings up DirectDraw before the transform
 * factory, which takes the DirectDraw object; a failure in either stops the window from being
 * created. The size and copy handlers reach the playing graph through the document and do no video
 * work when there is none.
 */
#include "effects/TavrinView.h"

#include "app/TavrinApp.h"
#include "platform/afx/Bitmap.h"
#include "platform/afx/Clipboard.h"
#include "platform/afx/DC.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CTavrinView, CView)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CTavrinView::CTavrinView() = default;

CTavrinView::~CTavrinView() {
    // The pointer is cleared only while it still names this view, so destroying an old view cannot
    // wipe out a newer one's registration.
    if (CTavrinApp* app = TavrinApp(); app && app->m_pView == this) app->m_pView = nullptr;
}

// Gives null both without a document and for a document of another class, so callers test the
// result.
CTavrinDoc* CTavrinView::GetDocument() const { return dynamic_cast<CTavrinDoc*>(m_pDocument); }

int CTavrinView::OnCreate(CREATESTRUCT* cs) {
    TavrinApp()->m_pView = this;
    if (CView::OnCreate(cs) == -1) return -1;
    // A run that ends by itself needs no effects devices.
    if (TavrinApp()->m_options.m_bAutoExit) return 0;
    HRESULT hr = InitDirectDraw();
    if (SUCCEEDED(hr)) hr = InitTransformFactory();
    if (FAILED(hr)) {
        ReportError(hr, nullptr, nullptr);
        return -1;
    }
    return 0;
}

// Reporting the background as erased keeps Windows from painting it before OnDraw, which would
// flicker.
BOOL CTavrinView::OnEraseBkgnd(CDC*) { return TRUE; }

void CTavrinView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CTavrinDoc* doc = GetDocument();
    if (CWnd* main = AfxGetMainWnd(); main && doc) {
        // A client area of 640 by 480 turns the title into the file name followed by (640,480).
        char title[64];
        std::snprintf(title, sizeof title, " (%d,%d)", cx, cy);
        main->SetWindowText(std::string(CTavrinDoc::FileNamePart(doc->m_szPath.c_str())) + title);
    }
    if (!doc || !doc->m_pGraph) return;
    CRect client;
    GetClientRect(&client);
    CDC* dc = GetDC();
    dc->FillSolidRect(&client, RGB(0, 0, 0));
    ReleaseDC(dc);
    CComPtr<IVideoWindow> video;
    doc->m_pGraph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video));
    if (!video) return;
    if (doc->m_bWindowless) {
        CRect window;
        GetWindowRect(&window);
        video->SetWindowPosition(0, 0, window.Width(), window.Height());
    } else {
        video->SetWindowPosition(2, 2, client.Width(), client.Height());
    }
}

void CTavrinView::OnEditCopy() {
    CTavrinDoc* doc = GetDocument();
    if (!doc || !doc->m_pGraph) return;
    // Only an open video whose renderer can give its current picture is
    // copied; the picture itself is not used, the view's pixels are.
    {
        CComPtr<IBasicVideo> video;
        doc->m_pGraph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video));
        LONG size = 0;
        // A null buffer asks only for the size of the picture; failure means the renderer cannot
        // supply one.
        if (!video || FAILED(video->GetCurrentImage(&size, nullptr))) return;
    }

    CDC* dc = GetDC();
    CDC memDC;
    memDC.CreateCompatibleDC(dc);
    CRect rect;
    GetWindowRect(&rect);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, rect.Width(), rect.Height());
    CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
    memDC.BitBlt(0, 0, rect.Width(), rect.Height(), dc, 0, 0, SRCCOPY);
    // A bitmap still selected into a context is not free to hand over.
    if (oldBitmap) memDC.SelectObject(oldBitmap);
    if (OpenClipboard(GetSafeHwnd())) {
        EmptyClipboard();
        // The clipboard owns the bitmap once it has taken it.
        if (SetClipboardData(CF_BITMAP, bitmap.GetSafeHandle())) bitmap.Detach();
        CloseClipboard();
    }
    ReleaseDC(dc);
}
