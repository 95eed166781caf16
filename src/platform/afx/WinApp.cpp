#include "platform/afx/WinApp.h"

#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/KeyRoute.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/RunLoop.h"
#include "platform/afx/WindowEvents.h"
#include "platform/afx/Wnd.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that object,
// so destroying an older application does not unset a newer one.
CWinApp* g_app = nullptr;

std::vector<std::string>& Arguments() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

namespace platform {

void SetCommandLine(const std::vector<std::string>& args) { Arguments() = args; }

std::string ProfilePath() {
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    // With the variable unset, a home of /home/u and an application named Demo, the result is
    // /home/u/.config/pomrel/Demo.ini.
    if (dir.isEmpty()) dir = QDir::homePath() + "/.config";
    const std::string name = g_app && !g_app->m_strAppName.empty() ? g_app->m_strAppName : "pomrel";
    return (dir + "/pomrel/" + QString::fromStdString(name) + ".ini").toStdString();
}

}  // namespace platform

// ---- command line -----------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL isLast) {
    if (isFlag) {
        ParseParamFlag(param);
    } else {
        ParseParamNotFlag(param);
    }
    // Has to follow the two branches above: ParseLast looks at the file name and command that this
    // very argument may just have set.
    ParseLast(isLast);
}

void CCommandLineInfo::ParseParamFlag(const char* param) {
    const std::string p = param;
    if (p == "Embedding" || p == "Automation") {
        // Both flags are assigned each time, so when both switches are given the later one wins.
        m_bRunEmbedded = p == "Embedding";
        m_bRunAutomated = p == "Automation";
        m_bShowSplash = FALSE;
    } else if (p == "p") {
        m_nShellCommand = FilePrint;
    } else if (p == "dde") {
        m_nShellCommand = FileDDE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* param) {
    // The first file name is kept; further ones are ignored.
    if (m_strFileName.empty()) m_strFileName = param;
}

void CCommandLineInfo::ParseLast(BOOL isLast) {
    // Only the default command is turned into an open. A lone a.mpg gives FileOpen, while "-p
    // a.mpg" stays FilePrint with the file name set.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
}

// ---- application --------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
    m_strAppName = appName ? appName : "pomrel";
    g_app = this;
    // A new application starts with a fresh message queue.
    platform::Loop() = platform::LoopState{};
}

CWinApp::~CWinApp() {
    // The application owns the templates handed to AddDocTemplate, so they must be heap objects
    // that nobody else deletes.
    for (CDocTemplate* t : m_templates) delete t;
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
BOOL AfxOleGetUserCtrl() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const auto& args = Arguments();
    // Entry 0 is the program's own name and is skipped.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A leading dash or slash marks a switch, unless the word names
        // something that exists: on this system absolute paths begin with a
        // slash and file names may begin with a dash, so "/c" and "-c" are
        // switches while "/home/x.mpg" and an existing "-take.mpg" are files.
        std::error_code ec;
        bool flag = a.size() > 1 && a[0] == '-' && !std::filesystem::exists(a, ec);
        // A second slash makes the word a path even if nothing exists there, so a mistyped file
        // name is still reported as a file and not as a switch. A lone dash or slash is too short
        // to be a switch.
        if (!flag && a.size() > 1 && a[0] == '/') flag = a.find('/', 1) == std::string::npos && !std::filesystem::exists(a, ec);
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) { m_templates.push_back(docTemplate); }

// The installed desktop entry declares the document type (see
// RegisterShellFileTypes); there is nothing to switch on at run time.
void CWinApp::EnableShellOpen() {}

void CWinApp::RegisterShellFileTypes(BOOL) {
    // The desktop learns the document type from the installed .desktop
    // entry; nothing is written at run time.
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    CDocTemplate* t = GetFirstDocTemplate();
    if (!t) return nullptr;
    return t->OpenDocumentFile(path, TRUE);
}

void CWinApp::OpenDocumentFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) OpenDocumentFile(path.c_str());
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (!path || !*path || m_nMaxMRU == 0) return;
    std::string full = path;
    const QFileInfo info(QString::fromStdString(full));
    // An existing file is stored by its absolute path, so opening it once by a relative and once
    // by a full name gives one entry. A name that does not exist is kept as given.
    if (info.exists()) full = info.absoluteFilePath().toStdString();
    // Removing the old entry first moves a known file to the front instead of listing it twice.
    // With a limit of 4, adding c to a, b, c, d gives c, a, b, d; adding e then gives e, c, a, b.
    std::erase(m_recentFiles, full);
    m_recentFiles.insert(m_recentFiles.begin(), full);
    if (m_recentFiles.size() > m_nMaxMRU) m_recentFiles.resize(m_nMaxMRU);
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU) {
    m_nMaxMRU = maxMRU;
    m_recentFiles.clear();
    QSettings profile(QString::fromStdString(platform::ProfilePath()), QSettings::IniFormat);
    profile.beginGroup("Recent File List");
    for (UINT i = 1; i <= maxMRU; ++i) {
        const QString v = profile.value(QString("File%1").arg(i)).toString();
        // Gaps close up: if only File1 and File3 are present, they become the first two entries.
        if (!v.isEmpty()) m_recentFiles.push_back(v.toStdString());
    }
}

void CWinApp::SaveStdProfileSettings() {
    // The limit stays 0 until LoadStdProfileSettings sets it; without this check an application
    // that never loaded the list would touch the stored one.
    if (m_nMaxMRU == 0) return;
    QSettings profile(QString::fromStdString(platform::ProfilePath()), QSettings::IniFormat);
    profile.beginGroup("Recent File List");
    profile.remove("");
    for (size_t i = 0; i < m_recentFiles.size(); ++i) {
        profile.setValue(QString("File%1").arg(i + 1), QString::fromStdString(m_recentFiles[i]));
    }
    profile.endGroup();
    // Writes now, so that the status read next tells whether the write succeeded.
    profile.sync();
    if (profile.status() != QSettings::NoError) {
        LOG_WARNING("profile", "could not write %s", platform::ProfilePath().c_str());
    }
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return platform::Loop().exitCode;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* t = GetFirstDocTemplate()) t->OpenDocumentFile(nullptr, TRUE);
}

void CWinApp::OnFileOpen() {}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    // Each window from the target up to its own top-level window may take
    // the message (the frame translates accelerators there). The walk never
    // leaves that window: a dialog's keys are the dialog's. The main window
    // sees keys of other windows only where they lend it theirs.
    CWnd* top = nullptr;
    for (CWnd* w = CWnd::FromHandle(msg->hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(msg)) return TRUE;
        top = w;
        if (platform::IsTopLevelWindow(w)) break;
    }
    // The main window is asked only if the walk ended at another window; otherwise it has already
    // had its turn and would see the key twice.
    if (top && top != m_pMainWnd && m_pMainWnd && platform::LendsKeysToMainWindow(top)) {
        return m_pMainWnd->PreTranslateMessage(msg);
    }
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG count) {
    // Count 0 updates the command states and asks for another call; count 1 returns FALSE and ends
    // the idle phase. The update thus runs once per idle phase.
    if (count <= 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PumpMessage() {
    auto& loop = platform::Loop();
    if (loop.quit) return FALSE;
    // A set pendingPumped skips the blocking call once. It is cleared right after, so the next
    // call waits again.
    if (!loop.pendingPumped) platform::ProcessBlocking();
    loop.pendingPumped = false;
    if (loop.sawMessage) {
        m_msgCur = loop.last;
        loop.sawMessage = false;
    } else {
        // When processing recorded no message, m_msgCur must not keep the previous one. The
        // WM_SYSTIMER put in its place is refused by IsIdleMessage, so it starts no new idle
        // phase.
        m_msgCur = MSG{};
        m_msgCur.message = platform::WM_SYSTIMER;
    }
    // Asked again because the processing above may have requested the end.
    return !loop.quit;
}

BOOL CWinApp::IsIdleMessage(MSG* msg) {
    static POINT lastMouse{-1, -1};
    if (msg->message == WM_PAINT || msg->message == platform::WM_SYSTIMER) return FALSE;
    if (msg->message == WM_MOUSEMOVE) {
        const POINT p{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(msg->lParam))),
                      static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(msg->lParam)))};
        // A move reported at the same point as the last one does not count, so a mouse at rest
        // cannot keep restarting the idle work.
        if (p.x == lastMouse.x && p.y == lastMouse.y) return FALSE;
        lastMouse = p;
    }
    return TRUE;
}

void InitCommonControls() {}

int AfxWinMain(int argc, char** argv) {
    // Window placement and dragging need X11; on a Wayland session the
    // program runs through XWayland unless the user chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    platform::MarkStartup("main");
    platform::RunEarlyStarts();
    QApplication qapp(argc, argv);
    platform::MarkStartup("toolkit ready");
    std::vector<std::string> args(argv, argv + argc);
    platform::SetCommandLine(args);
    platform::InstallInputFilter();
    platform::WatchWindowsForEvents();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    platform::SetApplicationTitle(app->m_strAppName);
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        // A start that could not get going is a failure to whoever started it.
        const int code = app->ExitInstance();
        platform::PostEventF("exit", "%d", code != 0 ? code : 1);
        return code != 0 ? code : 1;
    }
    platform::MarkStartup("initialised");
    const int code = app->Run();
    platform::PostEventF("exit", "%d", code);
    return code;
}
