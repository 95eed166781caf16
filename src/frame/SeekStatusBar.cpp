#include "frame/SeekStatusBar.h"

#include "app/TavrinApp.h"
#include "frame/MainFrame.h"
#include "platform/afx/SliderCtrl.h"
#include "playback/TavrinDoc.h"

void CSeekStatusBar::OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    // Thumb tracking, steps and the end of tracking all seek alike, so a drag
    // seeks all the way and once more where it is let go.
    if (CWnd* slider = ScrollSource(scrollBar)) {
        const int percent = static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0));
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SetSeekPos(percent);
        if (CTavrinDoc* doc = TavrinApp()->m_pDoc) {
            double duration = 0;
            if (doc->GetDuration(duration)) doc->SetCurrentPosition(percent * duration * 0.01);
        }
    }
    CStatusBar::OnHScroll(code, pos, scrollBar);
}

void CSeekStatusBar::OnTimer(std::uintptr_t id) { CControlBar::OnTimer(id); }

void CSeekStatusBar::OnLButtonUp(UINT, CPoint) { Default(); }

BOOL CSeekStatusBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
