/*
 * Builds the frame window and its view, routes commands and keys, and looks after the control
 * bars. LoadFrame creates the window and then dispatches WM_CREATE, from which OnCreate and
 * OnCreateClient make the view; m_pContext carries the creation context only for the length of
 * that dispatch. The frame deletes itself once its window is gone, so it must be made with new.
 * The bars in m_bars are merely referenced, and both the idle update and the show/hide commands
 * find them there.
 */
#include "platform/afx/FrameWnd.h"

#include "platform/sys/Log.h"

#include "platform/afx/ControlBar.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/Menu.h"
#include "platform/afx/StatusBar.h"
#include "platform/afx/Strings.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QMainWindow>
#include <QWindow>

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() { delete m_pSystemMenu; }

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    m_pContext = context;
    CREATESTRUCT cs;
    cs.style = style;
    cs.x = 100;
    cs.y = 100;
    cs.cx = 640;
    cs.cy = 480;
    cs.hwndParent = parent ? parent->GetSafeHwnd() : nullptr;
    // The resource string starts with the window's title.
    std::string title = LoadResourceString(resourceId);
    // Only the part before the first line break is the caption: "A\nB" gives "A". Without a break,
    // find returns npos and the whole string is used.
    cs.lpszName = title.substr(0, title.find('\n'));
    // On either failure path the object is deleted, so after FALSE the caller must not use its
    // pointer.
    if (!PreCreateWindow(cs)) {
        delete this;
        return FALSE;
    }
    // The window is attached before WM_CREATE is dispatched, because the handlers already use
    // m_hWnd and m_impl.
    AttachImpl(platform::CreateWindowFor(this, cs, true));
    m_impl->widget()->setProperty("pomrelMainWindow", true);
    m_accel = platform::FindAcceleratorTable(resourceId);
    if (m_impl->Dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // Cleared before DestroyWindow, since no member may be touched after it.
        m_pContext = nullptr;
        DestroyWindow();  // deletes this
        return FALSE;
    }
    m_pContext = nullptr;
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    // The -1 travels back through Dispatch to LoadFrame, which then destroys the window.
    if (!OnCreateClient(cs, m_pContext)) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    // A frame without a view is valid, so a missing context or factory counts as success.
    if (!context || !context->newView) return TRUE;
    CView* view = context->newView();
    // The document is linked before the view's window exists, so it is in place when the view
    // handles WM_CREATE.
    view->m_pDocument = context->currentDoc;
    if (context->currentDoc) context->currentDoc->AddView(view);
    CREATESTRUCT vcs;
    vcs.hwndParent = m_hWnd;
    vcs.style = WS_CHILD_STYLE | WS_VISIBLE | WS_BORDER;
    RECT client;
    GetClientRect(&client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    vcs.cx = client.right;
    vcs.cy = client.bottom;
    if (!view->PreCreateWindow(vcs)) {
        delete view;
        return FALSE;
    }
    view->AttachImpl(platform::CreateWindowFor(view, vcs, false));
    QWidget* viewWidget = view->Impl()->widget();
    if (auto* main = qobject_cast<QMainWindow*>(m_impl->widget())) main->setCentralWidget(viewWidget);
    // The view is already the active one during its own WM_CREATE; a failure takes this back
    // before the view is destroyed, so no dangling pointer stays.
    m_pViewActive = view;
    if (view->Impl()->Dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(&vcs)) == -1) {
        m_pViewActive = nullptr;
        view->DestroyWindow();  // deletes the view
        return FALSE;
    }
    viewWidget->show();
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
    // View (and through it the document), then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, ui)) return TRUE;
    // The qualified call tries the frame's own handlers without entering this override again.
    if (CWnd::OnCmdMsg(id, code, ui)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, ui);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        // A result of 0 means no accelerator matched, and the key goes on to normal handling.
        if (const UINT cmd = platform::MatchAccelerator(m_accel, *msg)) {
            SendMessage(WM_COMMAND, cmd, 0);
            return TRUE;  // a matched key is used up, even by a disabled command
        }
    }
    return FALSE;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Alt+Space arrives as a system key. Returning here keeps it from the base class, so it is not
    // handled twice.
    if (message == WM_SYSKEYDOWN && wParam == VK_SPACE) {
        TrackSystemMenu();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // This may delete the frame, so what follows asks app, not a member, whether the window is
        // gone. If it is still the main window, it is destroyed below.
        app->CloseAllDocuments(FALSE);
        // Closing the documents took this window along.
        if (app->m_pMainWnd == nullptr) return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDropFiles(const std::string* files, std::size_t count) {
    LOG_DEBUG("frame", "%zu item(s) dropped", count);
    if (CWinApp* app = AfxGetApp(); app && count > 0) app->OpenDocumentFiles({files, files + count});
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

// The last call the window makes on this object; nothing may use the frame afterwards.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::RecalcLayout(BOOL) {
    // Docked bars and the view are laid out by the window itself; nothing
    // is pending here beyond asking it to do so now.
    if (QWidget* w = m_impl ? m_impl->widget() : nullptr) w->updateGeometry();
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
    // Each bar is listed once, however often it is added, so an idle pass updates it once. The
    // loops over m_bars dereference without a null check, so a bar must not be null and must be
    // removed before it is deleted.
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_bars, bar); }

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
    // A bar whose window has not been created yet is left alone.
    if (!bar || !bar->GetSafeHwnd()) return;
    bar->ShowBar(show);
    RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD) {}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT, const RECT*) {
    // Only the side bits are passed on: CBRS_TOP is 0x2800, and masked with 0xF000 it leaves
    // 0x2000, CBRS_ALIGN_TOP. The dock bar id and the rectangle are ignored.
    if (bar) bar->Dock(this, bar->GetBarStyle() & CBRS_ALIGN_ANY);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point, DWORD style) {
    if (bar && bar->GetSafeHwnd()) bar->Float(this, point, style);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    // A hidden bar shows nothing to bring up to date; it is updated at the
    // first idle time after it is shown again.
    for (CControlBar* bar : m_bars) {
        if (bar->GetSafeHwnd() && bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
    }
}

void CFrameWnd::SetMessageText(UINT id) {
    for (CControlBar* bar : m_bars) {
        // Both the type and the id must match, so a second status bar under another id keeps its
        // text.
        auto* status = dynamic_cast<CStatusBar*>(bar);
        if (status && status->GetDlgCtrlID() == AFX_IDW_STATUS_BAR && status->GetSafeHwnd())
            status->SetPaneText(0, LoadResourceString(id).c_str());
    }
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    for (CControlBar* bar : m_bars) {
        if (bar->GetDlgCtrlID() == id && bar->GetSafeHwnd()) {
            // Toggles the bar. The command id doubles as the bar's control id, which is how
            // OnUpdateControlBarMenu finds the same bar for its check mark.
            ShowControlBar(bar, !bar->IsVisible(), FALSE);
            return TRUE;
        }
    }
    return FALSE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    for (CControlBar* bar : m_bars) {
        if (bar->GetDlgCtrlID() == ui->m_nID && bar->GetSafeHwnd()) {
            ui->SetCheck(bar->IsVisible() ? 1 : 0);
            return;
        }
    }
    // No created bar has this id, so the update is passed on for another handler to answer.
    ui->ContinueRouting();
}
