#include "app/TavrinApp.h"

#include "effects/TavrinView.h"
#include "frame/MainFrame.h"
#include "platform/afx/DC.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/FileDialog.h"
#include "platform/sys/Events.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/System.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
constexpr const char* kPlaylistFile = "_playlist.plt";

const char* StateName(PlaybackState state) {
    switch (state) {
    case PlaybackState::NoMedia: return "NoMedia";
    case PlaybackState::Stopped: return "Stopped";
    case PlaybackState::Paused: return "Paused";
    case PlaybackState::Running: return "Running";
    }
    return "?";
}
}  // namespace

BEGIN_MESSAGE_MAP(CTavrinApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_OPEN_URL, OnOpenUrl)
    ON_COMMAND(ID_OPEN_VCD, OnOpenVcd)
END_MESSAGE_MAP()

CTavrinApp::CTavrinApp() : CWinApp("Pomrel Player XP") {
    m_selection.resize(1);
    RegisterPlayerResources();
}

CTavrinApp::~CTavrinApp() = default;

CTavrinApp* TavrinApp() { return static_cast<CTavrinApp*>(AfxGetApp()); }

BOOL CTavrinApp::InitInstance() {
    LoadStdProfileSettings(5);
    CoInitialize(nullptr);
    InitCommonControls();
    ParseCommandLine(m_cmdInfo);
    ReadControlFile();

    AddDocTemplate(MakeSingleDocTemplate<CTavrinDoc, CMainFrame, CTavrinView>(IDR_MAINFRAME));
    m_bStarting = TRUE;

    if (m_cmdInfo.m_bControlFile) {
        StartWithControlFile();
    } else {
        const std::string& name = m_cmdInfo.m_strFileName;
        if (name.empty() || GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (OpenDocumentFile(kDefaultMedium)) {
                m_pDoc->SetWindowMode(TRUE);
                m_pDoc->m_nLoop = LoopMode::None;
                m_pDoc->ApplyTitleAndSize(kDefaultMedium);
                m_pDoc->OnPlay();
                m_bStarting = FALSE;
            }
        } else if (OpenDocumentFile(name.c_str())) {
            m_pDoc->ApplyTitleAndSize(CTavrinDoc::FileNamePart(name.c_str()));
            m_pDoc->OnPlay();
            m_bStarting = FALSE;
        }
    }

    // Nothing could be opened: the user has read why, and there is no window
    // to run with. The rest of start-up needs one, so the program ends here.
    if (!m_pMainWnd) return FALSE;

    EnableShellOpen();
    RegisterShellFileTypes(FALSE);
    m_pMainWnd->DragAcceptFiles(TRUE);

    LoadPlaylists();

    // A selection of several files from the desktop plays as a title; the
    // title is kept, so it names the files by their full paths.
    std::vector<std::string> files;
    for (const std::string& f : m_cmdInfo.m_files) {
        std::error_code ec;
        if (GetFileAttributesA(f.c_str()) != INVALID_FILE_ATTRIBUTES) files.push_back(std::filesystem::absolute(f, ec).string());
    }
    if (files.size() > 1) OpenDocumentFiles(files);
    m_remote.Connect();
    return TRUE;
}

void CTavrinApp::LoadPlaylists() {
    const std::string beside = GetExeDirectory() + "/" + kPlaylistFile;
    m_strPlaylistPath = platform::RuntimeFilePath(GetExeDirectory(), kPlaylistFile);
    if (m_strPlaylistPath.empty()) {
        // Neither beside the program nor in the user's data folder (no home
        // folder): the save at exit tells the user why it failed.
        LOG_WARNING("playlist", "no folder can hold %s; playlists will not be kept", kPlaylistFile);
        m_strPlaylistPath = beside;
    }
    const bool firstRunElsewhere = m_strPlaylistPath != beside && GetFileAttributesA(m_strPlaylistPath.c_str()) ==
                                                                      INVALID_FILE_ATTRIBUTES;
    m_diction.Load(m_strPlaylistPath);
    // A copy that used to keep its playlists beside the program (or one
    // installed with a playlist file) hands them on the first time.
    if (firstRunElsewhere) m_diction.CarryOver(beside);
    std::vector<std::string> titles;
    m_diction.GetTitles(titles);
    LOG_INFO("playlist", "%zu playlists in %s", titles.size(), m_strPlaylistPath.c_str());
    for (const std::string& title : titles) LOG_DEBUG("playlist", "playlist \"%s\"", title.c_str());
}

int CTavrinApp::Run() {
    if (!m_pMainWnd && !AfxOleGetUserCtrl()) PostQuitMessage(0);
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        // The handle is read afresh each pass: a new medium brings a new graph.
        HANDLE graphEvent = m_pDoc ? m_pDoc->m_hGraphEvent : kNoHandle;
        if (graphEvent != kNoHandle) {
            const DWORD result =
                MsgWaitForMultipleObjects(1, &graphEvent, FALSE, idle ? 0 : INFINITE_WAIT, QS_ALLINPUT);
            if (result == WAIT_OBJECT_0) {
                // Messages handled inside the wait may have replaced the
                // graph (a drop, an open from the desktop): the descriptor
                // read before them then belongs to a graph that is gone, or
                // its number to something else, and says nothing of this one.
                if (m_pDoc && m_pDoc->m_hGraphEvent == graphEvent) m_pDoc->HandleGraphEvent();
                continue;
            }
            if (result == WAIT_TIMEOUT) {
                if (!OnIdle(idleCount++)) idle = FALSE;
                continue;
            }
            if (result != WAIT_OBJECT_0 + 1) continue;
        } else {
            while (idle && !PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
                if (!OnIdle(idleCount++)) {
                    idle = FALSE;
                    WaitMessage();
                }
            }
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CTavrinApp::PreTranslateMessage(MSG* msg) {
    // With the keyboard option off, keys reach the focused window as plain
    // key messages: no accelerator applies.
    if (msg->message == WM_KEYDOWN && !m_options.m_bKeyboard) return FALSE;
    return CWinApp::PreTranslateMessage(msg);
}

int CTavrinApp::ExitInstance() {
    m_remote.Disconnect();
    m_nPlayCount = 0;
    delete m_pFileDialog;
    m_pFileDialog = nullptr;
    m_diction.Save(m_strPlaylistPath);
    CoUninitialize();
    return CWinApp::ExitInstance();
}

CDocument* CTavrinApp::OpenDocumentFile(const char* path) {
    // The sample named without a folder is the one in the current folder;
    // started from a desktop menu (the home folder current) it is the one
    // installed with the program.
    if (path && std::strcmp(path, kDefaultMedium) == 0) {
        const std::string found = platform::FindReadOnlyFile(path, GetExeDirectory());
        return CWinApp::OpenDocumentFile(found.c_str());
    }
    return CWinApp::OpenDocumentFile(path);
}

BOOL CTavrinApp::OnIdle(LONG count) {
    // Idle processing follows every message that may have changed the
    // player: the moment to tell the desktop.
    if (count == 0) {
        m_remote.Refresh();
        TellPlaybackState();
    }
    return CWinApp::OnIdle(count);
}

void CTavrinApp::TellPlaybackState() {
    // Told as the user sees it: once the messages that changed it are done.
    const PlaybackState state = m_pDoc ? m_pDoc->m_nState : PlaybackState::NoMedia;
    if (static_cast<int>(state) == m_nToldState) return;
    m_nToldState = static_cast<int>(state);
    platform::PostEvent("state", StateName(state));
}

std::string CTavrinApp::NextPlayItem() {
    std::vector<std::string> names;
    m_diction.GetList(m_strPlayTitle, names);
    m_nPlayCount = static_cast<int>(names.size());
    if (m_nPlayIndex < 0 || m_nPlayIndex >= m_nPlayCount) return std::string();
    const std::string name = names[static_cast<size_t>(m_nPlayIndex)];
    ++m_nPlayIndex;
    CPlayItem item;
    if (!m_diction.GetItem(m_strPlayTitle, name, item)) return std::string();
    return item.m_strLocation;
}

std::string CTavrinApp::GetExeDirectory() const {
    const SplitPath parts = SplitPathName(GetModuleFileName());
    std::string dir = parts.drive + parts.directory;
    if (!dir.empty() && dir.back() == '/' && dir.size() > 1) dir.pop_back();
    return dir;
}

std::string CTavrinApp::GetDataDirectory() const { return platform::RuntimeFileFolder(GetExeDirectory()); }

BOOL CTavrinApp::IsHighDpi() const {
    CWnd* main = m_pMainWnd;
    CDC dc(main);
    return dc.GetDeviceCaps(LOGPIXELSX) > 96;
}

BOOL CTavrinApp::IsWindows9x() {
    OSVERSIONINFOA info;
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

BOOL CTavrinApp::IsOSVersionAtLeast(UINT major9x, UINT minor9x, UINT majorNT, UINT minorNT,
                                    UINT servicePackNT) {
    OSVERSIONINFOA info;
    if (!GetVersionExA(&info)) return FALSE;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        return info.dwMajorVersion > major9x ||
               (info.dwMajorVersion == major9x && info.dwMinorVersion >= minor9x);
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        int servicePack = 0;
        if (info.szCSDVersion[0] != '\0') std::sscanf(info.szCSDVersion, "Service Pack %d", &servicePack);
        const unsigned sp = static_cast<WORD>(servicePack);
        return info.dwMajorVersion > majorNT ||
               (info.dwMajorVersion == majorNT &&
                (info.dwMinorVersion > minorNT ||
                 (info.dwMinorVersion == minorNT && sp >= static_cast<WORD>(servicePackNT))));
    }
    return FALSE;
}
