// The document: the data a view shows. One exists at a time here.
#pragma once

#include "platform/afx/CmdTarget.h"

#include <string>

class CView;
class CDocTemplate;

// Holds the path, the modified flag and a single view, which it points to but does not delete. The
// base stores no data of its own: derived classes empty theirs in DeleteContents, which must cope
// with being called repeatedly.
class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* path);
    virtual void DeleteContents() {}
    virtual void OnCloseDocument();
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    virtual BOOL SaveModified() { return TRUE; }

    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path, BOOL addToMRU = TRUE);

    CView* GetFirstView() const { return m_pView; }
    void AddView(CView* view) { m_pView = view; }
    void RemoveView(CView* view) {
        // Removing a view that has already been replaced leaves the current one in place.
        if (m_pView == view) m_pView = nullptr;
    }

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::string m_strPathName;
    BOOL m_bModified = FALSE;
    CView* m_pView = nullptr;
};
