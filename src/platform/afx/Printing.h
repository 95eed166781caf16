// The framework's standard printing of a view: the printer dialog, the
// preview window and the pages, each drawn by the view's OnPrint (its
// OnDraw by default). A page has the screen's resolution, so a view prints
// at the size it shows. Tests answer the dialogs (Seams::printDialog,
// Seams::printPreview).
#pragma once

#include "platform/Types.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <string>

class CPrintInfo {
public:
    BOOL m_bDirect = FALSE;   // printing without the printer dialog
    BOOL m_bPreview = FALSE;  // drawing for the preview window
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    RECT m_rectDraw{};  // the page's printable area, in page pixels

    UINT GetMinPage() const { return m_nMinPage; }
    // Unknown (0xFFFF) until the view says: printing then stops after page 1.
    UINT GetMaxPage() const { return m_nMaxPage; }

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
};

namespace platform {

// What a test answers in place of the printer dialog (or, with setupOnly,
// the page set-up dialog): true for OK. outputFile, when set, sends the
// pages to that PDF file.
struct PrintDialogRequest {
    bool setupOnly = false;
    std::string outputFile;
};

}  // namespace platform
