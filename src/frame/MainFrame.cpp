#include "frame/MainFrame.h"

#include "app/TavrinApp.h"
#include "platform/sys/System.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_COMMAND(ID_EXIT_PLAYER, OnExitPlayer)
    ON_COMMAND(ID_INFORMATION, OnDoNothing)
    ON_COMMAND(ID_PLAY, OnDoNothing)
    ON_COMMAND(ID_PAUSE, OnDoNothing)
    ON_COMMAND(ID_STOP, OnDoNothing)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.hMenu = nullptr;
    const CPlayerOptions& options = TavrinApp()->m_options;
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    cs.style = WS_OVERLAPPEDWINDOW;
    if (!TavrinApp()->m_cmdInfo.m_bControlFile) {
        cs.x = (screenW - 432) / 2;
        cs.y = 72;
        cs.cx = 432;
        cs.cy = 308;
    } else if (options.m_nWindowMode == WindowMode::Fullscreen) {
        cs.x = -2;
        cs.y = -2;
        cs.cx = screenW + 4;
        cs.cy = screenH + 4;
    } else {
        cs.x = options.m_nOrgX;
        cs.y = options.m_nOrgY;
        cs.cx = options.m_nWidth;
        cs.cy = options.m_nHeight;
        if (options.m_nWindowMode == WindowMode::Maximum) cs.style = WS_MAXIMIZE;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    SetWindowText("Harnock Pomrel Player XP");
    return 0;
}

BOOL CMainFrame::ShowStatusBar(BOOL show) { return show; }

CControlBar* CMainFrame::GetVBar() { return nullptr; }

void CMainFrame::SetSeekPos(int) {}

BOOL CMainFrame::SetVBarCaption(const char*) { return TRUE; }

void CMainFrame::OnClose() { OnExitPlayer(); }

void CMainFrame::OnExitPlayer() {
    CTavrinApp* app = TavrinApp();
    if (CTavrinDoc* doc = app->m_pDoc) {
        app->m_nPlayCount = 0;
        doc->OnStop();
        doc->DeleteContents();
    }
    CFrameWnd::OnClose();
}
