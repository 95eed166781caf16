#include "platform/afx/View.h"

#include "platform/afx/DC.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/ModalMouse.h"

// A view keeps the mouse moving over it while a modal window is up.
CView::CView() { platform::RouteMouseUnderModal(); }

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
    if (CWnd::OnCmdMsg(id, code, ui)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, ui);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnDestroy() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) {
        if (frame->GetActiveView() == this) frame->SetActiveView(nullptr);
    }
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
    // Views belong to their window: they go when it goes.
    delete this;
}
