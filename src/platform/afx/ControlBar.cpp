#include "platform/afx/ControlBar.h"

#include "platform/afx/FrameWnd.h"

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    if (m_pDockFrame) m_pDockFrame->RemoveControlBar(this);
}

void CControlBar::Dock(CFrameWnd* frame, DWORD) {
    m_pDockFrame = frame;
    m_bFloating = FALSE;
    frame->AddControlBar(this);
}

void CControlBar::Float(CFrameWnd* frame, POINT, DWORD) {
    m_pDockFrame = frame;
    m_bFloating = TRUE;
    frame->AddControlBar(this);
}
