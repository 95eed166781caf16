/*
 * Opens files into a single document, building the document, frame and view through the stored
 * factories on the first call and reusing them afterwards. OpenDocumentFile first gets the objects
 * ready, then lets the document load, and last shows the frame, so a failed load returns before
 * that step. The pointer to the one document links the calls: once RemoveDocument clears it, the
 * next open builds everything anew.
 */
#include "platform/afx/DocTemplate.h"

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/StartupClock.h"

#include <QFileInfo>

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, DocFactory newDoc, FrameFactory newFrame,
                                       ViewFactory newView)
    : m_newDoc(std::move(newDoc)), m_newFrame(std::move(newFrame)), m_newView(std::move(newView)) {
    m_nIDResource = resourceId;
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

// A closing document calls this just before it deletes itself, so that no dangling pointer is left
// here.
void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
    if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

namespace {
// Applies the same rule as CDocument::SetPathName, so the result can be compared with a stored
// path: "a.txt" opened in /home/x becomes "/home/x/a.txt".
std::string FullPath(const char* path) {
    std::string p = path;
    if (p.find("://") != std::string::npos) return p;
    return QFileInfo(QString::fromStdString(p)).absoluteFilePath().toStdString();
}
}  // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CWinApp* app = AfxGetApp();
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;

    if (doc) {
        // The file already open is only brought forward, not opened again.
        if (path && !doc->GetPathName().empty() && FullPath(path) == doc->GetPathName()) {
            if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(SW_SHOW);
            return doc;
        }
        // A refusal here leaves the current document and its path untouched.
        if (!doc->SaveModified()) return nullptr;
        if (CView* view = doc->GetFirstView()) frame = dynamic_cast<CFrameWnd*>(view->GetParentFrame());
    } else {
        doc = m_newDoc();
        doc->m_pDocTemplate = this;
        m_pOnlyDoc = doc;
        created = true;
        frame = m_newFrame();
        // The context lives on the stack, which is enough because LoadFrame drops its pointer to
        // it before returning.
        CCreateContext context;
        context.newView = m_newView;
        context.currentDoc = doc;
        if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
            // The frame deleted itself when its window could not be made.
            m_pOnlyDoc = nullptr;
            delete doc;
            return nullptr;
        }
    }

    if (!path) {
        if (!doc->OnNewDocument()) {
            if (created && frame) frame->DestroyWindow();
            return nullptr;
        }
    } else if (!doc->OnOpenDocument(path)) {
        // The user has been told what failed.
        if (created) {
            if (frame) frame->DestroyWindow();
            // Destroying the frame may already have closed the document, which then cleared this
            // pointer; the comparison prevents a second delete.
            if (m_pOnlyDoc == doc) {
                m_pOnlyDoc = nullptr;
                delete doc;
            }
        } else {
            // The failed open emptied the document: it no longer holds the
            // file it named, so the same file can be asked for again.
            doc->SetPathName("", FALSE);
        }
        return nullptr;
    } else {
        doc->SetPathName(path, TRUE);
    }

    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    if (frame && makeVisible) {
        if (created) {
            // The view's first update comes after the load, so it finds the document filled, and
            // before the frame is shown.
            if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
            if (frame->GetStyle() & WS_MAXIMIZE) {
                frame->ShowWindow(SW_SHOWMAXIMIZED);
            } else {
                frame->ShowWindow(SW_SHOW);
            }
        }
        frame->UpdateWindow();
        if (created) platform::MarkStartup("window shown");
    }
    return doc;
}

void CSingleDocTemplate::CloseAllDocuments(BOOL) {
    // The document deletes itself in this call and clears m_pOnlyDoc through RemoveDocument.
    if (m_pOnlyDoc) m_pOnlyDoc->OnCloseDocument();
}
