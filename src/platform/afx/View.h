// The view: the window that shows the document inside the frame.
#pragma once

#include "platform/afx/Wnd.h"

class CDocument;
class CDC;
class CPrintInfo;
namespace platform {
struct PrintJob;  // the printer a job goes to (Printing.cpp)
}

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

    // Standard printing (Printing.cpp): the printer dialog (none for the
    // direct-print command), then the pages; and the preview window.
    void OnFilePrint();
    void OnFilePrintPreview();

    CDocument* m_pDocument = nullptr;

protected:
    // The printing hooks, in the order they run.
    virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info) { OnDraw(dc); }
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
    // Shows the printer dialog (not for the preview or direct printing);
    // FALSE when the user cancels.
    BOOL DoPreparePrinting(CPrintInfo* info);

private:
    // The pages of one print job; their number, or -1 when the printer
    // could not be started.
    int PrintPages(platform::PrintJob& job, CPrintInfo& info);

protected:

    void OnPaint() override;
    void PostNcDestroy() override;
    void OnDestroy() override;
};
