/*
 * Shows the dictionary's titles and one title's names in two lists, and turns button presses and
 * list notifications into dictionary changes. The rows of the titles list are the working state: a
 * command reads its title from the selected row's text, and a new or renamed row reaches the
 * dictionary only through an add command. Each add command first collects its input, then empties
 * the selected title, adds entries with positions from 0 and reloads the names. The changes stay
 * in the app's dictionary in memory; nothing here saves them to the file.
 */
#include "playlist/TavrinPagePlaylist.h"

#include "app/TavrinApp.h"
#include "app/UrlDialog.h"
#include "app/VcdDrives.h"
#include "frame/ControlTips.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Files.h"
#include "playlist/Diction.h"
#include "res/Resource.h"

#include <algorithm>

namespace {
constexpr int kTitleWidth = 76;
constexpr int kNameWidth = 96;
// Caps one add: with 1500 files chosen, the first 1024 are taken.
constexpr std::size_t kMaxFiles = 1024;
}  // namespace

// m_pPage is null until OnInitDialog calls SetPage, so the page calls are guarded. Handled codes
// set *result and return TRUE; other WM_NOTIFY codes return FALSE.
BOOL CTitleListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_NOTIFY) return CListCtrl::OnChildNotify(message, wParam, lParam, result);
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case LVN_ENDLABELEDIT:
        // The list keeps the edited text; the dictionary hears of the title
        // only when an add command fills it.
        if (m_pPage) {
            m_pPage->ClearNames();
            m_pPage->m_bTouched = TRUE;
        }
        *result = TRUE;
        return TRUE;
    case NM_CLICK:
        if (m_pPage) {
            m_pPage->ShowNames();
            m_pPage->m_bTouched = TRUE;
        }
        *result = 1;
        return TRUE;
    case LVN_DELETEITEM: *result = 0; return TRUE;
    default: return FALSE;
    }
}

BEGIN_MESSAGE_MAP(CTavrinPagePlaylist, CPropertyPage)
    ON_BN_CLICKED(IDC_NEW_TITLE, OnNewTitle)
    ON_BN_CLICKED(IDC_DELETE_TITLE, OnDeleteTitle)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
END_MESSAGE_MAP()

CTavrinPagePlaylist::CTavrinPagePlaylist()
    : CPropertyPage(IDD_PAGE_PLAYLIST), m_pDiction(TavrinApp() ? &TavrinApp()->m_diction : nullptr) {}

CTavrinPagePlaylist::~CTavrinPagePlaylist() = default;

void CTavrinPagePlaylist::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_TITLES, m_titleList);
    DDX_Control(dx, IDC_NAMES, m_nameList);
    DDX_Control(dx, IDC_ADD, m_addButton);
}

BOOL CTavrinPagePlaylist::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the list members, so filling them has to come
    // after it.
    CPropertyPage::OnInitDialog();
    m_bTouched = FALSE;
    std::vector<std::string> titles;
    if (m_pDiction) m_pDiction->GetTitles(titles);
    // The titles may have changed since the row was saved: a 5 with three titles left, or the -1
    // of no selection, becomes 0.
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(titles.size())) m_nSelected = 0;
    // Without titles both lists stay empty.
    std::vector<std::string> names;
    // Non-empty titles imply that m_pDiction is not null, as only GetTitles fills them.
    if (!titles.empty()) m_pDiction->GetList(titles[static_cast<std::size_t>(m_nSelected)], names);
    FillList(m_titleList, titles, kTitleWidth, m_nSelected);
    m_titleList.SetPage(this);
    FillList(m_nameList, names, kNameWidth, -1);
    InstallControlTips(this, m_tooltip);
    return TRUE;
}

BOOL CTavrinPagePlaylist::PreTranslateMessage(MSG* msg) {
    // Done before the base call, which may consume the message and keep it from the tips.
    RelayControlTips(m_tooltip, msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

void CTavrinPagePlaylist::FillList(CListCtrl& list, const std::vector<std::string>& strings, int width,
                                   int selected) {
    list.DeleteAllItems();
    // Deleting column 0 moves the next one into its place, so the loop ends when no column is
    // left.
    while (list.DeleteColumn(0)) {
    }
    // Both lists hide their headers: the heading is never seen.
    list.InsertColumn(0, "header", LVCFMT_LEFT, width);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        std::string text = strings[i];
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.iItem = static_cast<int>(i);
        item.pszText = text.data();
        item.state = static_cast<int>(i) == selected ? LVIS_SELECTED : 0;
        item.stateMask = LVIS_SELECTED;
        list.InsertItem(&item);
    }
}

void CTavrinPagePlaylist::ShowNames() {
    const int row = m_titleList.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    const std::string title = row >= 0 ? m_titleList.GetItemText(row, 0) : std::string();
    std::vector<std::string> names;
    if (m_pDiction) m_pDiction->GetList(title, names);
    // Selects the first name, unlike the initial fill, which passes -1.
    FillList(m_nameList, names, kNameWidth, 0);
}

void CTavrinPagePlaylist::ClearNames() { m_nameList.DeleteAllItems(); }

void CTavrinPagePlaylist::SaveSelection() { m_nSelected = m_titleList.GetNextItem(-1, LVNI_SELECTED); }

void CTavrinPagePlaylist::OnNewTitle() {
    // A list must have the focus before EditLabel can open its edit box.
    m_titleList.SetFocus();
    m_bTouched = TRUE;
    const int row = m_titleList.GetItemCount();
    m_titleList.InsertItem(row, "default");
    m_titleList.EnsureVisible(row, FALSE);
    m_titleList.EditLabel(row);
    m_titleList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_titleList.RedrawItems(row, row);
}

void CTavrinPagePlaylist::OnDeleteTitle() {
    const int row = m_titleList.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    if (row < 0) return;
    // Read before DeleteItem, after which the row number means another title or none.
    const std::string title = m_titleList.GetItemText(row, 0);
    m_titleList.DeleteItem(row);
    ClearNames();
    m_bTouched = TRUE;
    // A title that was never filled is only a row of the list.
    if (m_pDiction) m_pDiction->RemoveTitle(title);
}

void CTavrinPagePlaylist::OnAdd() {
    switch (m_addButton.TrackMenu(IDR_MENU_ADD)) {
    case ID_MENU_FILE: AddFiles(); break;
    case ID_MENU_VCD: AddVcd(); break;
    case ID_MENU_URL: AddUrl(); break;
    default: break;  // dismissed
    }
}

bool CTavrinPagePlaylist::EmptySelectedTitle(std::string& title) {
    const int row = m_titleList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !m_pDiction) return false;
    title = m_titleList.GetItemText(row, 0);
    // Removal may find nothing, as a new row is not in the dictionary yet; the result is ignored
    // and the title is then added empty.
    m_pDiction->RemoveTitle(title);
    m_pDiction->AddTitle(title, CPlayGroup());
    return true;
}

BOOL CTavrinPagePlaylist::AddFiles() {
    CTavrinApp* app = TavrinApp();
    // Asked before the title is emptied, so cancelling leaves its entries alone.
    if (!app->ShowMediaOpenDialog()) return FALSE;
    const std::vector<std::string>& chosen = app->m_pFileDialog->GetSelection();
    std::vector<std::string> files(chosen.begin(), chosen.begin() + static_cast<long>(std::min(chosen.size(), kMaxFiles)));
    // Exchanging only the first and the last name put the middle of three
    // or more out of order; the page reorders as the open commands do.
    CTavrinApp::RestoreSelectionOrder(files);
    std::string title;
    if (!EmptySelectedTitle(title)) return FALSE;
    for (std::size_t j = 0; j < files.size(); ++j) {
        // The key is the file name without its folder; the item keeps the whole chosen path.
        const SplitPath parts = SplitPathName(files[j]);
        CPlayItem item(files[j], static_cast<LONG>(j));
        m_pDiction->AddItem(title, parts.name + parts.extension, item);
    }
    ShowNames();
    return TRUE;
}

BOOL CTavrinPagePlaylist::AddVcd() {
    VcdScan scan;
    if (!ScanForVcd(scan)) {
        AfxMessageBox("Can't find VCD disk!", MB_OK);
        return FALSE;
    }
    std::string title;
    if (!EmptySelectedTitle(title)) {
        // The scan left the search open, so this exit has to close it too.
        FindClose(scan.search);
        return FALSE;
    }
    // Every track in the order the search returns them, from the first.
    WIN32_FIND_DATAA track = scan.first;
    LONG count = 0;
    // The scan has already fetched the first track, so it is stored before FindNextFileA asks for
    // another; positions run 0, 1, 2.
    do {
        CPlayItem item(VcdTrackLocation(scan.letter, track.cFileName), count++);
        m_pDiction->AddItem(title, track.cFileName, item);
    } while (FindNextFileA(scan.search, &track));
    FindClose(scan.search);
    ShowNames();
    return TRUE;
}

BOOL CTavrinPagePlaylist::AddUrl() {
    CUrlDialog dialog;
    if (dialog.DoModal() != IDOK || !m_pDiction) return FALSE;
    std::string title;
    if (!EmptySelectedTitle(title)) return FALSE;
    // Neither field is checked: empty texts are stored as they are.
    CPlayItem item(dialog.m_strUrl, 0);
    // The title was just emptied, so this entry, at position 0, replaces whatever it held.
    m_pDiction->AddItem(title, dialog.m_strName, item);
    ShowNames();
    return TRUE;
}
