#include "effects/TavrinView.h"

#include "app/TavrinApp.h"
#include "effects/Gradient.h"
#include "platform/afx/Bitmap.h"
#include "platform/afx/Clipboard.h"
#include "platform/afx/DC.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CTavrinView, CView)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
END_MESSAGE_MAP()

CTavrinView::CTavrinView() = default;

CTavrinView::~CTavrinView() {
    if (CTavrinApp* app = TavrinApp(); app && app->m_pView == this) app->m_pView = nullptr;
}

CTavrinDoc* CTavrinView::GetDocument() const { return dynamic_cast<CTavrinDoc*>(m_pDocument); }

int CTavrinView::OnCreate(CREATESTRUCT* cs) {
    TavrinApp()->m_pView = this;
    if (CView::OnCreate(cs) == -1) return -1;
    return 0;
}

BOOL CTavrinView::OnEraseBkgnd(CDC*) { return TRUE; }

void CTavrinView::OnDraw(CDC* dc) {
    CTavrinDoc* doc = GetDocument();
    if (!doc) return;
    if (!doc->m_pSheet) {
        // The graph's video window shows the picture.
        if (doc->HasVideo()) return;
        PaintWelcome(dc);
    }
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

void CTavrinView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    CTavrinDoc* doc = GetDocument();
    if (CWnd* main = AfxGetMainWnd(); main && doc) {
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
