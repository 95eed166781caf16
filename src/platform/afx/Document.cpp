/*
 * Implements a document's life: emptying it for a new or opened file, naming it, and closing it
 * together with its frame.
 */
#include "platform/afx/Document.h"

#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"

#include <QFileInfo>

CDocument::CDocument() = default;
CDocument::~CDocument() = default;

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    // Comes after DeleteContents, so a flag raised by an override while clearing is reset.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::SetPathName(const char* path, BOOL addToMRU) {
    std::string full = path ? path : "";
    // Files are named by their full path; addresses stay as given.
    if (!full.empty() && full.find("://") == std::string::npos) {
        // A relative path is resolved against the current directory, so a later change of
        // directory doesn't affect it.
        full = QFileInfo(QString::fromStdString(full)).absoluteFilePath().toStdString();
    }
    m_strPathName = full;
    if (addToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(full.c_str());
}

void CDocument::OnCloseDocument() {
    // The frame showing this document goes with it.
    if (m_pView) {
        if (CWnd* frame = m_pView->GetParentFrame()) {
            frame->DestroyWindow();
        }
    }
    DeleteContents();
    if (auto* t = dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate)) t->RemoveDocument(this);
    // The document must have been made with new, and callers must not touch it after this call.
    delete this;
}
