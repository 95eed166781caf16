// The view: the window that shows the document inside the frame.
#pragma once

#include "platform/afx/Wnd.h"

class CDocument;
class CDC;

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnInitialUpdate() {}
    virtual void OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

    // Commands go to the view, then its document.
    BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

    CDocument* m_pDocument = nullptr;

protected:
    void OnPaint() override;
    void PostNcDestroy() override;
    void OnDestroy() override;
};
