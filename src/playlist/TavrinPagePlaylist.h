// The "playlist" page of the control sheet: the titles of the playlist
// dictionary, the names of the chosen title, and the commands that create,
// rename, delete and fill titles (with files, a Video CD or one address).
#pragma once

#include "frame/MenuButton.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/PropertyPage.h"
#include "platform/afx/ToolTipCtrl.h"

#include <string>
#include <vector>

class CDiction;
class CTavrinPagePlaylist;

// The titles list: it handles its own end of label editing, clicks and
// deletions (notifications reflected to it).
class CTitleListCtrl : public CListCtrl {
public:
    void SetPage(CTavrinPagePlaylist* page) { m_pPage = page; }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CTavrinPagePlaylist* m_pPage = nullptr;
};

class CTavrinPagePlaylist : public CPropertyPage {
public:
    CTavrinPagePlaylist();
    ~CTavrinPagePlaylist() override;

    CToolTipCtrl m_tooltip;
    CMenuButton m_addButton;
    // Row of the title chosen last; the document keeps it between openings.
    int m_nSelected = 0;
    // The user clicked the titles, edited a label, created or deleted a title.
    BOOL m_bTouched = FALSE;
    // The title chosen when the sheet closed.
    std::string m_strTitle;
    CDiction* m_pDiction;
    CTitleListCtrl m_titleList;
    CListCtrl m_nameList;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Reloads list with strings, one column width pixels wide; the row
    // `selected` (-1: none) is selected.
    void FillList(CListCtrl& list, const std::vector<std::string>& strings, int width, int selected);
    // The names of the title that is selected and focused.
    void ShowNames();
    void ClearNames();
    void SaveSelection();
    // Each fills the selected title anew; TRUE when the dictionary changed.
    BOOL AddFiles();
    BOOL AddVcd();
    BOOL AddUrl();

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    void OnNewTitle();
    void OnDeleteTitle();
    void OnAdd();

private:
    // The selected title, emptied in the dictionary for new entries; false
    // (and nothing changed) when no title is selected.
    bool EmptySelectedTitle(std::string& title);
};
