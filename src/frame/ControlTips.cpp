#include "frame/ControlTips.h"

void InstallControlTips(CWnd* page, CToolTipCtrl& tips) {
    tips.Create(page);
    tips.Activate(TRUE);
    // Tips wrap at this width and keep the line breaks of their texts.
    tips.SetMaxTipWidth(200);
    // Labels and group boxes carry id -1 and get no tool.
    for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        if (id != -1) tips.AddTool(child, static_cast<UINT>(id));
    }
}

void RelayControlTips(CToolTipCtrl& tips, MSG* msg) {
    if (!tips.GetSafeHwnd()) return;
    // Something may have switched the tips off: each message turns them on.
    tips.Activate(TRUE);
    tips.RelayEvent(msg);
}
