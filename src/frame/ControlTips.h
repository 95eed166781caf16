// Tool tips for every control of a control-sheet page: each control with an
// id shows the string-table text of that id.
#pragma once

#include "platform/afx/ToolTipCtrl.h"

// At the end of a page's OnInitDialog.
void InstallControlTips(CWnd* page, CToolTipCtrl& tips);
// In the page's PreTranslateMessage, for every message.
void RelayControlTips(CToolTipCtrl& tips, MSG* msg);
