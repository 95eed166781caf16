// The document: the media graph of the medium being played, the playback
// state and settings, and the sizing of the main window around the video.
//
// Invariants: m_hGraphEvent is set exactly while m_pGraph exists; m_nState
// is NoMedia whenever no rendered medium is in the graph. Every graph face
// other than the builder is obtained for one operation and released at its
// end. The document never starts playback when it opens a medium.
#pragma once

#include "app/Modes.h"
#include "platform/afx/Document.h"
#include "platform/media/DShow.h"
#include "playback/Status.h"

#include <string>
#include <vector>

class CDiction;
class CTavrinSheet;
class CPropertyPage;
class CTavrinPagePlaylist;
class CTavrinPageMedia;
class CMainFrame;

class CTavrinDoc : public CDocument {
public:
    CTavrinDoc();
    ~CTavrinDoc() override;

    HANDLE m_hGraphEvent = kNoHandle;
    PlaybackState m_nState = PlaybackState::NoMedia;
    IGraphBuilder* m_pGraph = nullptr;
    BOOL m_bNativeSize = FALSE;
    BOOL m_bTopmost = FALSE;
    CTavrinSheet* m_pSheet = nullptr;
    CTavrinPagePlaylist* m_pPlaylistPage = nullptr;
    CTavrinPageMedia* m_pMediaPage = nullptr;
    CPropertyPage* m_pTransformPage = nullptr;
    int m_nActivePage = 1;
    CDiction* m_pDiction = nullptr;
    LoopMode m_nLoop = LoopMode::None;
    double m_dRate = 1.0;
    long m_nVideoWidth = 0;
    long m_nVideoHeight = 0;
    BOOL m_bMute = FALSE;
    long m_nVolume = -1000;
    long m_nBalance = 0;
    // The path or address last given to OnOpenDocument, whole (no length
    // limit: a shortened path could name another file).
    std::string m_szPath;
    int m_nTransformValues[6] = {};
    int m_nSelectedTitle = 0;
    CStatus m_status;
    BOOL m_bProgressBar = TRUE;
    BOOL m_bWindowless = FALSE;
    // Counts the media opened so far: observers (the desktop's remote
    // control) tell one opening from the next by it, even of the same file.
    unsigned long m_nOpenCount = 0;

    // Graph and opening.
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const char* path) override;
    void DeleteContents() override;
    BOOL CreateGraph();
    BOOL ApplyTitleAndSize(const char* name);
    BOOL ApplyTitleAndSize(const std::string& name) { return ApplyTitleAndSize(name.c_str()); }
    void SetWindowMode(BOOL normal);
    void ApplyWindowStyle();
    BOOL ApplyVideoSize();
    BOOL RefreshMediaInfo();
    BOOL HasVideo();
    BOOL GetDuration(double& duration);
    BOOL GetCurrentPosition(double& position);
    BOOL SetCurrentPosition(double position);
    static const char* FileNamePart(const char* path);

    // Transport.
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnControl();
    void OnStepFrame();
    void OnRateDown();
    void OnRateUp();
    void OnVolumeDown();
    void OnVolumeUp();
    void OnToggleProgressBar();
    void OnToggleLoop();
    void OnToggleWindowless();
    void OnEscape();
    void OnOpenFiles();
    // Makes the files, in this order, the title "Default Files" and plays it
    // from the first.
    void PlayDefaultFiles(const std::vector<std::string>& files);
    void OnPlayVcd();
    BOOL ApplyVolume();
    BOOL ApplyBalance();
    BOOL ApplyRate();
    void StopAndRewind();

    // The open medium's sound and subtitle tracks, in the graph's order.
    struct MediaTrack {
        long index = 0;         // in the graph's list of tracks
        bool enabled = false;   // playing, or shown
        bool available = true;  // false: listed but never shown (picture subtitles GStreamer cannot decode here)
        std::string label;      // for a menu: its title and language, or its number
    };
    std::vector<MediaTrack> Tracks(DWORD group) const;
    // "Main (English)"; a track without tags is "Track 2".
    static std::string TrackLabel(const std::string& language, const std::string& name, int ordinal);
    // The label of the sound track playing when the medium has several; empty otherwise.
    std::string PlayingSoundTrack() const;
    // The n-th track of the group (kStreamGroupAudio, kStreamGroupText)
    // plays or shows, from where the medium stands.
    BOOL ChooseTrack(DWORD group, std::size_t n);
    BOOL HideSubtitles();
    void OnChooseSubtitleTrack(UINT id);
    void OnChooseAudioTrack(UINT id);
    void OnSubtitlesOff();
    // The keys' way through the tracks: subtitles go on to the next track,
    // from the last to none and from none to the first; sound goes round.
    void OnNextSubtitles();
    void OnNextAudio();

    // Graph events and group playback.
    void HandleGraphEvent();
    void RewindIfAtEnd();
    void OpenNextPlayItem();

    // Where a failure of the graph was met; each has its message.
    enum class GraphFailure { Opening, Playing };

    // Update handlers.
    void OnUpdatePlay(CCmdUI* ui);
    void OnUpdatePause(CCmdUI* ui);
    void OnUpdateStop(CCmdUI* ui);
    void OnUpdateStepFrame(CCmdUI* ui);
    void OnUpdateToggleLoop(CCmdUI* ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // What follows a graph event: the command states are refreshed, unless
    // another medium opened (its state speaks for itself) or the window closes.
    enum class AfterEvent { Refresh, Done };
    class TakenEvent;
    AfterEvent ReactToGraphEvent();
    // By the loop mode: the medium repeats, the title goes on or starts
    // over, or the medium rests at its start.
    AfterEvent OnMediumEnd(TakenEvent& event);
    // Lets the ended medium's event go, then opens and plays the entry the
    // cursor points at.
    AfterEvent PlayNextEntry(TakenEvent& event);
    // The one place a failure of the graph becomes the user's message, with
    // the cause the graph gives for hr in the log.
    void ReportGraphFailure(GraphFailure when, HRESULT hr);
    MediaError GraphError(HRESULT hr) const;
    // The pausing rule shared by several commands.
    void PauseIfRunningOrStopped();
    // Graph faces for one operation; null without a graph or the face.
    template <class I>
    CComPtr<I> Query(REFIID iid) const;
    void ReleaseGraph();
    CMainFrame* MainFrame() const;
    // While the control sheet is open its media page owns volume and balance.
    void TakeVolumeFromSheet();
    void TakeBalanceFromSheet();
    // The media page's values in, before the sheet shows; out after OK.
    void FillMediaPage(CTavrinPageMedia& page) const;
    void TakeFromSheet(CTavrinSheet& sheet);
};
