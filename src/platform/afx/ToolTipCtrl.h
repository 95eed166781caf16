// The tool-tip control: a tip for each registered tool (a child window),
// shown while the mouse rests on the tool and the control is active. A
// tool's text is the string-table entry named by the id it was added with;
// without such a string the tool shows no tip.
#pragma once

#include "platform/afx/Wnd.h"

#include <memory>
#include <string>

struct MSG;

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* parent, DWORD style = 0);
    void Activate(BOOL activate);
    int SetMaxTipWidth(int width);
    // rect and toolId are accepted for the call's shape: a tool is its window.
    BOOL AddTool(CWnd* tool, UINT textId, const RECT* rect = nullptr, UINT toolId = 0);
    // The mouse reaches the tools directly here; relaying keeps the call.
    void RelayEvent(MSG* msg);

    int GetToolCount() const;
    // The text tool shows as a tip (lines broken at the maximum width), or
    // empty when it has none or the control is inactive.
    std::string GetTipText(const CWnd* tool) const;

    struct Tools;

private:
    std::unique_ptr<Tools> m_tools;
};
