// The application object: start-up, the run loop that also waits on the
// media graph's event handle, the play cursor over a playlist title, and
// the state that several parts of the player share.
#pragma once

#include "app/PlayerCommandLineInfo.h"
#include "app/PlayerOptions.h"
#include "app/RemoteControl.h"
#include "platform/afx/WinApp.h"
#include "playlist/Diction.h"

#include <array>
#include <string>
#include <vector>

class CTavrinDoc;
class CTavrinView;
class CFileDialog;

class CTavrinApp : public CWinApp {
public:
    CTavrinApp();
    ~CTavrinApp() override;

    CPlayerOptions m_options;
    CPlayerCommandLineInfo m_cmdInfo;
    CTavrinView* m_pView = nullptr;
    std::string m_strPlaylistPath;
    CDiction m_diction;
    int m_nPlayCount = 0;
    int m_nPlayIndex = 0;
    std::string m_strPlayTitle;
    BOOL m_bStarting = FALSE;
    CFileDialog* m_pFileDialog = nullptr;
    CTavrinDoc* m_pDoc = nullptr;
    // What the open dialog returned, one path per chosen file, in the
    // dialog's order (the first slot always exists).
    std::vector<std::string> m_selection;
    int m_nSelectionCount = 1;
    // The open dialogs' initial file name (a Video CD's first track).
    std::string m_szFileBuffer;
    // Media keys and other remote control from the desktop.
    CRemoteControl m_remote{*this};

    // The medium start-up opens without a file of its own.
    static constexpr const char* kDefaultMedium = "Olmo.mpg";

    BOOL InitInstance() override;
    int Run() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(const char* path) override;
    void OpenDocumentFiles(const std::vector<std::string>& paths) override;
    BOOL OnIdle(LONG count) override;

    // The play cursor.
    BOOL HasNextPlayItem() const { return m_nPlayIndex < m_nPlayCount; }
    std::string NextPlayItem();

    // Control file.
    BOOL ReadControlFile();
    void StartWithControlFile();

    // Open commands.
    BOOL ShowMediaOpenDialog();
    // The open dialog lists a selection with the focused file first (newer
    // systems) or last (older ones); this puts it back in the order shown.
    static void RestoreSelectionOrder(std::vector<std::string>& files);
    int CollectSelection();
    void OnFileOpen();
    void OnOpenUrl();
    void OnOpenVcd();

    // Services for the other parts.
    std::string GetExeDirectory() const;
    // Where files written at run time live: the program's folder when it is
    // writable, otherwise the per-user data folder.
    std::string GetDataDirectory() const;
    BOOL IsHighDpi() const;
    static BOOL IsWindows9x();
    static BOOL IsOSVersionAtLeast(UINT major9x, UINT minor9x, UINT majorNT, UINT minorNT, UINT servicePackNT);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Where the playlist file lives: beside the program when the user can
    // write there (or can write the file there), otherwise in the user's data
    // folder, which takes over the titles of a file beside the program the
    // first time.
    void LoadPlaylists();
    // Posts the playback state to the event stream when it has changed
    // since the last idle time.
    void TellPlaybackState();
    int m_nToldState = -1;
};

// The one application object.
CTavrinApp* TavrinApp();
