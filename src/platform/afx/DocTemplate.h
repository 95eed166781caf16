// The single-document template: makes the one document, frame and view,
// and opens files into them.
#pragma once

#include "platform/afx/CmdTarget.h"

#include <functional>
#include <memory>

class CDocument;
class CFrameWnd;
class CView;

class CDocTemplate : public CCmdTarget {
public:
    ~CDocTemplate() override = default;
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    virtual CDocument* GetDocument() const = 0;
    virtual void CloseAllDocuments(BOOL endSession) = 0;

protected:
    UINT m_nIDResource = 0;
};

// What the frame needs to make its view.
struct CCreateContext {
    std::function<CView*()> newView;
    CDocument* currentDoc = nullptr;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using DocFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    CSingleDocTemplate(UINT resourceId, DocFactory newDoc, FrameFactory newFrame, ViewFactory newView);
    ~CSingleDocTemplate() override;

    // Opens path into the document (a new one and its frame the first time);
    // null path makes a new, empty document. Null when the open failed.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    CDocument* GetDocument() const override { return m_pOnlyDoc; }
    void CloseAllDocuments(BOOL endSession) override;
    void RemoveDocument(CDocument* doc);

private:
    DocFactory m_newDoc;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    CDocument* m_pOnlyDoc = nullptr;
};

// Short-hand for the template's class triple.
template <class Doc, class Frame, class View>
CSingleDocTemplate* MakeSingleDocTemplate(UINT resourceId) {
    return new CSingleDocTemplate(
        resourceId, [] { return static_cast<CDocument*>(new Doc); },
        [] { return static_cast<CFrameWnd*>(new Frame); }, [] { return static_cast<CView*>(new View); });
}
