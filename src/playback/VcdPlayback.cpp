// "Play vcd": the whole disc as the title "VCD Disk", on a borderless window
// that covers the screen, the transport bar at its top right.
#include "playback/TavrinDoc.h"

#include "app/TavrinApp.h"
#include "app/VcdDrives.h"
#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/System.h"

namespace {
constexpr const char* kVcdTitle = "VCD Disk";
}  // namespace

void CTavrinDoc::OnPlayVcd() {
    CTavrinApp* app = TavrinApp();
    app->m_nPlayCount = 0;
    OnStop();

    VcdScan scan;
    if (!ScanForVcd(scan)) {
        AfxMessageBox("Can't Find VCD Disk!", MB_OK);
        return;
    }

    m_pDiction = &app->m_diction;
    m_pDiction->RemoveTitle(kVcdTitle);
    m_pDiction->AddTitle(kVcdTitle, CPlayGroup());
    // Every track the search yields gets an entry, however many: the title's
    // order lists all positions.
    LONG index = 0;
    WIN32_FIND_DATAA found = scan.first;
    do {
        CPlayItem item(VcdTrackLocation(scan.letter, found.cFileName), index);
        m_pDiction->AddItem(kVcdTitle, found.cFileName, item);
        ++index;
    } while (FindNextFileA(scan.search, &found));
    FindClose(scan.search);

    app->m_strPlayTitle = kVcdTitle;
    app->m_nPlayIndex = 0;

    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    if (CWnd* main = AfxGetMainWnd()) main->MoveWindow(-2, -2, screenW + 6, screenH + 6, TRUE);
    m_bWindowless = TRUE;
    if (CMainFrame* frame = MainFrame()) {
        if (app->m_options.m_bVBar) frame->FloatControlBar(frame->GetVBar(), CPoint(screenW - 200, 4), CBRS_ALIGN_TOP);
        // Hidden, while m_bProgressBar keeps what the user last chose.
        frame->ShowStatusBar(FALSE);
    }
    ApplyWindowStyle();

    OpenNextPlayItem();
    OnPlay();
}
