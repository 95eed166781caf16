// The application object, the command line, the run-loop primitives and the
// application profile (recent-file list).
#pragma once

#include "platform/afx/CmdTarget.h"
#include "platform/afx/Messages.h"

#include <string>
#include <vector>

class CWnd;
class CDocument;
class CDocTemplate;

// Shell commands a command line can ask for.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    // Called for each argument in order: a switch has its leading '-' or '/'
    // removed and isFlag set.
    virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    std::string m_strFileName;

protected:
    void ParseParamFlag(const char* param);
    void ParseParamNotFlag(const char* param);
    void ParseLast(BOOL isLast);
};

// PeekMessage removal flags.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    std::string m_strAppName;
    MSG m_msgCur;

    virtual BOOL InitInstance();
    // The message loop, with its idle processing (OnIdle, PumpMessage,
    // IsIdleMessage). Each application brings its own: the player's also
    // waits on its media graph beside the messages.
    virtual int Run() = 0;
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual int ExitInstance();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual CDocument* OpenDocumentFile(const char* path);
    // Several files handed over at once (dropped on the window): by default
    // each is opened in turn, as a shell request would open it.
    virtual void OpenDocumentFiles(const std::vector<std::string>& paths);

    void LoadStdProfileSettings(UINT maxMRU = 4);
    void ParseCommandLine(CCommandLineInfo& info);
    void AddDocTemplate(CDocTemplate* docTemplate);
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front(); }
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL compat = FALSE);
    virtual void AddToRecentFileList(const char* path);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }
    void CloseAllDocuments(BOOL endSession);

    // Framework commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();  // the page set-up dialog for the application's printer (Printing.cpp)

protected:
    DECLARE_MESSAGE_MAP()

    std::vector<CDocTemplate*> m_templates;
    std::vector<std::string> m_recentFiles;
    UINT m_nMaxMRU = 0;

    void SaveStdProfileSettings();
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Whether the user started the program (not an automation client).
BOOL AfxOleGetUserCtrl();

// Message queue primitives of the run loop. "Messages" are the input and
// posted messages of the program's windows; graph handles are waited on
// beside them.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag);
BOOL WaitMessage();

// COM apartment calls, kept for the start-up order; nothing to set up here.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
void InitCommonControls();

// The program's entry: makes the user-interface platform, runs the one
// application object and returns its exit code.
int AfxWinMain(int argc, char** argv);

namespace platform {
// The arguments ParseCommandLine reads (set by AfxWinMain; tests set their own).
void SetCommandLine(const std::vector<std::string>& args);
// Makes key presses pass the application's PreTranslateMessage first
// (AfxWinMain does this; tests that press keys call it).
void InstallInputFilter();
// Where the application profile lives (XDG config folder unless overridden).
std::string ProfilePath();
}  // namespace platform
