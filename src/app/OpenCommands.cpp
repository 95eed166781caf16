// The application's open commands: the shared open dialog, Ctrl+O, an
// address, and one Video CD track. Each stops the medium for good first
// (the play count cleared, so the stop does not walk on to the next entry),
// except the address, which leaves the play cursor as it was.
#include "app/TavrinApp.h"

#include "app/UrlDialog.h"
#include "app/VcdDrives.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/MessageBox.h"
#include "playback/TavrinDoc.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr std::size_t kFileBufferSize = 8192;
constexpr std::size_t kVcdBufferSize = 4096;
constexpr std::size_t kMaxSelection = 1024;

constexpr const char* kFileFilter2000 =
    "Pomrel Files (*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.mov;*.div;*.wav;*.au;*.aif;*.rmi;*.wma;*.jpg;*.gif;*.bmp;*.mid)|"
    "*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.mov;*.div;*.wav;*.au;*.aif;*.rmi;*.wma;*.jpg;*.gif;*.bmp;*.mid|"
    "Audio Files (*.wav;*.wma;*.au;*.snd;*.aif;*.aiff;*.rmi;*.mid)|*.wav;*.wma;*.au;*.snd;*.aif;*.aiff;*.rmi;*.mid|"
    "All Files (*.*)|*.*||";
constexpr const char* kFileFilterEarlier =
    "Pomrel Files (*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.mov;*.div;*.wav;*.au;*.aif;*.rmi;*.mid)|"
    "*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.mov;*.div;*.wav;*.au;*.aif;*.rmi;*.mid|"
    "Audio Files (*.wav;*.wma;*.au;*.snd;*.aif;*.aiff;*.rmi;*.mid)|*.wav;*.wma;*.au;*.snd;*.aif;*.aiff;*.rmi;*.mid|"
    "All Files (*.*)|*.*||";
constexpr const char* kMediaFilter2000 =
    "Pomrel Files (*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.divx;*.mid;*.wav;*.wma;*.au;*.aif;*.jpg;*.gif;*.bmp;*.mov)|"
    "*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.divx;*.mid;*.wav;*.wma;*.au;*.aif;*.jpg;*.gif;*.bmp;*.mov|"
    "All Files (*.*)|*.*||";
constexpr const char* kMediaFilterEarlier =
    "Pomrel Files (*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.divx;*.mid;*.wav;*.wma;*.au;*.aif;*.mov)|"
    "*.mpg;*.dat;*.wmv;*.mp3;*.avi;*.divx;*.mid;*.wav;*.wma;*.au;*.aif;*.mov|"
    "All Files (*.*)|*.*||";
constexpr const char* kVcdFilter = "Video CD Files (*.dat)|*.dat|All Files (*.*)|*.*||";

// Types this player opens beyond those the filters above name; the first
// entry of the file and media filters shows them too, so that no medium the
// player can play is hidden from the user or dropped from a typed selection.
constexpr const char* kMoreMediaTypes =
    "*.mp4;*.m4v;*.m4a;*.mkv;*.webm;*.ogg;*.ogv;*.oga;*.opus;*.flac;*.aac;*.mpeg;*.m1v;*.m2v;*.mp2;"
    "*.vob;*.ts;*.m2ts;*.3gp;*.flv;*.asf;*.aiff;*.snd;*.midi";

// "Label (a;b)|a;b|..." gains the extra types at the end of its first
// entry, in the label and in the patterns alike.
std::string WithMoreMediaTypes(const char* filter) {
    std::string out(filter);
    const std::size_t labelEnd = out.find(")|");
    if (labelEnd == std::string::npos) return out;
    const std::size_t patternsEnd = out.find('|', labelEnd + 2);
    if (patternsEnd == std::string::npos) return out;
    const std::string more = std::string(";") + kMoreMediaTypes;
    out.insert(patternsEnd, more);
    out.insert(labelEnd, more);
    return out;
}

constexpr DWORD kOpenFlags =
    OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

BOOL IsWindows2000OrLater() { return CTavrinApp::IsOSVersionAtLeast(99, 0, 5, 0, 0); }

void StopForGood(CTavrinApp* app) {
    app->m_nPlayCount = 0;
    if (app->m_pDoc) app->m_pDoc->OnStop();
}

CFileDialog& SharedDialog(CTavrinApp* app) {
    if (!app->m_pFileDialog) app->m_pFileDialog = new CFileDialog(TRUE, "*.*", nullptr, kOpenFlags);
    return *app->m_pFileDialog;
}

}  // namespace

BOOL CTavrinApp::ShowMediaOpenDialog() {
    const std::string filter = WithMoreMediaTypes(IsWindows2000OrLater() ? kMediaFilter2000 : kMediaFilterEarlier);
    StopForGood(this);
    CFileDialog& dialog = SharedDialog(this);
    dialog.m_ofn.Flags = kOpenFlags;
    dialog.m_ofn.lpstrFilter = filter;
    dialog.m_ofn.lpstrTitle.clear();
    dialog.m_ofn.lpstrInitialDir.clear();
    dialog.m_ofn.nMaxFile = kFileBufferSize;
    return dialog.DoModal() == IDOK;
}

void CTavrinApp::RestoreSelectionOrder(std::vector<std::string>& files) {
    if (files.size() < 2) return;
    if (IsWindows2000OrLater()) {
        std::rotate(files.begin(), files.begin() + 1, files.end());
    } else {
        std::swap(files.front(), files.back());
    }
}

int CTavrinApp::CollectSelection() {
    const std::vector<std::string>& chosen = SharedDialog(this).GetSelection();
    const std::size_t count = std::min(chosen.size(), kMaxSelection);
    m_selection.assign(chosen.begin(), chosen.begin() + static_cast<long>(count));
    // Exchanging only the first and the last name put the middle of a
    // selection of three or more out of order; the open commands share one
    // reordering so that every one of them sees the order shown.
    RestoreSelectionOrder(m_selection);
    m_nSelectionCount = static_cast<int>(count);
    if (m_selection.empty()) m_selection.resize(1);
    return static_cast<int>(count);
}

void CTavrinApp::OnFileOpen() {
    const std::string filter = WithMoreMediaTypes(IsWindows2000OrLater() ? kFileFilter2000 : kFileFilterEarlier);
    StopForGood(this);
    CFileDialog& dialog = SharedDialog(this);
    dialog.m_ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    dialog.m_ofn.lpstrFilter = filter;
    dialog.m_ofn.lpstrTitle.clear();
    dialog.m_ofn.nMaxFile = kFileBufferSize;
    if (dialog.DoModal() != IDOK) return;
    // The file the user chose is the one that opens (the first of several);
    // going through OpenDocumentFile also puts it on the recent-file list.
    const std::string chosen = dialog.GetPathName();
    m_nPlayIndex = 0;
    if (!chosen.empty()) OpenDocumentFile(chosen.c_str());
}

void CTavrinApp::OpenDocumentFiles(const std::vector<std::string>& paths) {
    // One file opens as a shell request opens it (not started); several
    // become the title "Default Files", as chosen in the open dialog.
    if (paths.size() < 2 || !m_pDoc) {
        CWinApp::OpenDocumentFiles(paths);
        return;
    }
    StopForGood(this);
    m_pDoc->PlayDefaultFiles(std::vector<std::string>(paths.begin(), paths.begin() + static_cast<long>(std::min(paths.size(), kMaxSelection))));
}

void CTavrinApp::OnOpenUrl() {
    CUrlDialog dialog;
    if (dialog.DoModal() != IDOK) return;
    if (m_pDoc) m_pDoc->OnOpenDocument(dialog.m_strUrl.c_str());
}

void CTavrinApp::OnOpenVcd() {
    if (!m_pDoc) return;
    StopForGood(this);
    VcdScan scan;
    if (!ScanForVcd(scan)) {
        AfxMessageBox("Error: Can't find VCD disk!", MB_OK);
        return;
    }
    m_szFileBuffer = scan.first.cFileName;
    FindClose(scan.search);

    CFileDialog& dialog = SharedDialog(this);
    dialog.m_ofn.Flags = kOpenFlags | OFN_OVERWRITEPROMPT;
    dialog.m_ofn.lpstrTitle = "Open VCD";
    dialog.m_ofn.lpstrFilter = kVcdFilter;
    dialog.m_ofn.lpstrInitialDir = VcdTrackFolder(scan.letter);
    dialog.m_ofn.nMaxFile = kVcdBufferSize;
    if (dialog.DoModal() != IDOK) return;
    if (CollectSelection() < 1) return;
    if (m_pMainWnd) m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    // With several tracks chosen the first one shown plays; the others are
    // not played.
    if (OpenDocumentFile(m_selection.front().c_str()) && m_pDoc) m_pDoc->OnPlay();
}
