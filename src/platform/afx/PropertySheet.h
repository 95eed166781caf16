// The property sheet: a modal window with a tab for each page, the page
// area, and the OK and Cancel buttons (no Apply or Help button here). OK
// validates the shown page, tells every page that was made, and ends the
// sheet with the result OnCommand recorded; Cancel (also Esc and the close
// box) ends it as cancelled. Tests answer the sheet through the modal
// dialog handler (Dialog.h), whose view shows the active page's controls.
#pragma once

#include "platform/afx/PropertyPage.h"
#include "platform/afx/Wnd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
// The sheet's tab control, as a child id.
inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

struct PROPSHEETHEADER {
    DWORD dwFlags = PSH_HASHELP;
    std::string pszCaption;
    UINT nStartPage = 0;
};

class CPropertySheet : public CWnd {
public:
    CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Leaves the shown page (when it validates) and shows page index.
    BOOL SetActivePage(int index);
    CWnd* GetTabControl() const;

    // IDOK or IDCANCEL.
    virtual std::intptr_t DoModal();
    // Makes and shows the start page.
    virtual BOOL OnInitDialog();
    // Records the button pressed as the sheet's result; FALSE so that the
    // sheet's own processing follows.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void EndDialog(int result);

    PROPSHEETHEADER m_psh;

    struct Window;

protected:
    CWnd* m_pParentWnd;
    std::vector<CPropertyPage*> m_pages;
    int m_nModalResult = -1;
    int m_nActive = -1;
    std::unique_ptr<Window> m_window;

private:
    // What the sheet does itself after a button's command.
    void PressButton(UINT id);
    bool Ended() const;
};
