/*
 * Lays a slider over a status-bar pane by using one id for both, so RepositionInPane can find the
 * pane again from the slider's control id alone.
 */
#include "frame/PaneSlider.h"

#include "platform/afx/StatusBar.h"

BOOL CPaneSlider::CreateInPane(CStatusBar* statusBar, UINT id, DWORD style) {
    const int index = statusBar->CommandToIndex(id);
    CRect rect;
    statusBar->GetItemRect(index, &rect);
    statusBar->SetPaneText(index, "", TRUE);
    if (rect.IsRectEmpty()) {
        CRect bar;
        statusBar->GetWindowRect(&bar);
        rect = CRect(bar.right + 1, bar.top, bar.right + 2, bar.bottom);
    }
    return Create(style | WS_CHILD_STYLE, rect, statusBar, id);
}

void CPaneSlider::RepositionInPane() {
    // The frame calls this on every size change, including any that come before the slider has a
    // window.
    if (!GetSafeHwnd()) return;
    const UINT id = GetDlgCtrlID();
    auto* statusBar = dynamic_cast<CStatusBar*>(GetParent());
    if (!statusBar) return;
    CRect rect;
    statusBar->GetItemRect(statusBar->CommandToIndex(id), &rect);
    SetWindowPos(&wndTop, rect.left, rect.top, rect.Width(), rect.Height(), 0);
}
