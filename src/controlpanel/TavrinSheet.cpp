#include "controlpanel/TavrinSheet.h"

#include "app/EffectMedia.h"
#include "app/TavrinApp.h"
#include "effects/TavrinView.h"
#include "frame/MainFrame.h"
#include "imaging/Capture.h"
#include "imaging/VideoFrame.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "playback/TavrinDoc.h"

namespace {
// The buttons keep fixed distances from the sheet's right and bottom edges.
constexpr CTavrinSheet::Layout kHighDpi{226, 352, {164, 302, 46, 20}, {110, 302, 46, 20}, 228};
constexpr CTavrinSheet::Layout kNormal{174, 307, {120, 253, 41, 18}, {72, 253, 41, 18}, 170};
}  // namespace

const CTavrinSheet::Layout& CTavrinSheet::LayoutFor(BOOL highDpi) { return highDpi ? kHighDpi : kNormal; }

CTavrinSheet::CTavrinSheet(int startPage)
    : CPropertySheet("Pomrel Player XP", nullptr, static_cast<UINT>(startPage)), m_nLastActivePage(startPage) {
    // No Help and no Apply button.
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    for (CPropertyPage* page : Pages()) AddPage(page);
}

CTavrinSheet::~CTavrinSheet() = default;

BOOL CTavrinSheet::OnInitDialog() {
    const Layout& layout = LayoutFor(TavrinApp()->IsHighDpi());
    // Makes the start page: its own initialisation has run after this.
    CPropertySheet::OnInitDialog();
    PlaceOverTransportBar(layout);

    if (CWnd* tabs = GetTabControl()) {
        CRect rect;
        tabs->GetWindowRect(&rect);
        tabs->SetWindowPos(nullptr, 0, 0, rect.Width() - layout.tabReduction, rect.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    struct Relabel {
        int id;
        const RECT& place;
        const char* text;
    };
    for (const Relabel& button : {Relabel{IDOK, layout.close, "close"}, Relabel{IDCANCEL, layout.cancel, "cancel"}}) {
        CWnd* control = GetDlgItem(button.id);
        if (!control) continue;
        control->MoveWindow(button.place.left, button.place.top, button.place.right, button.place.bottom, TRUE);
        control->SetWindowText(button.text);
    }

    m_pagePlaylist.m_bTouched = FALSE;
    PrepareDefaultImageA();
    if (CTavrinView* view = TavrinApp()->m_pView) {
        view->LoadDefaultInputs();
        view->BuildScene();
    }
    return TRUE;
}

void CTavrinSheet::PlaceOverTransportBar(const Layout& layout) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CControlBar* bar = frame ? frame->GetVBar() : nullptr;
    if (bar && bar->GetSafeHwnd()) {
        CRect rect;
        bar->GetWindowRect(&rect);
        MoveWindow(rect.left - 2, rect.top - 20, layout.width, layout.height, TRUE);
        return;
    }
    // Without the transport bar the sheet stands centred over the main window.
    CRect main;
    if (frame) frame->GetWindowRect(&main);
    MoveWindow(main.left + (main.Width() - layout.width) / 2, main.top + (main.Height() - layout.height) / 2,
               layout.width, layout.height, TRUE);
}

void CTavrinSheet::PrepareDefaultImageA() {
    const std::string target = DefaultImageAPath();
    CVideoFrame frame;
    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    if (frame.GrabCurrentImage(doc ? doc->m_pGraph : nullptr)) {
        SaveDibAsPng(target, frame.m_pBuffer, static_cast<std::size_t>(frame.m_nSize));
        LOG_DEBUG("sheet", "default image A written from the current frame: %s", target.c_str());
        return;
    }
    // No frame (no video): image A shows what image B shows. A failed copy
    // is not reported; loading image A reports it later.
    const std::string imageB = ProgramMediaPath("image/defaultb.png");
    const BOOL copied = CopyFile(imageB.c_str(), target.c_str(), FALSE);
    LOG_DEBUG("sheet", "default image A copied from %s: %s", imageB.c_str(), copied ? "done" : "failed");
}

BOOL CTavrinSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDOK) {
        m_nLastActivePage = GetActiveIndex();
        if (m_pagePlaylist.m_bTouched) {
            const int row = m_pagePlaylist.m_titleList.GetNextItem(-1, LVNI_SELECTED);
            // No title to play: the sheet closes without recording its
            // button, and the document takes it as cancelled.
            if (row < 0) return FALSE;
            m_pagePlaylist.m_strTitle = m_pagePlaylist.m_titleList.GetItemText(row, 0);
            CTavrinApp* app = TavrinApp();
            app->m_strPlayTitle = m_pagePlaylist.m_strTitle;
            app->m_nPlayIndex = 0;
            m_pagePlaylist.SaveSelection();
            if (app->m_pDoc) app->m_pDoc->OpenNextPlayItem();
        }
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}
