// The document's transport commands: play, pause, stop (which also walks a
// played title), frame step, rate, volume, balance and the window toggles.
#include "playback/TavrinDoc.h"

#include "app/TavrinApp.h"
#include "controlpanel/TavrinSheet.h"
#include "effects/TavrinView.h"
#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "res/Resource.h"

#include <cstdio>

namespace {
// A thirtieth of a second stands for one frame, whatever the medium's real frame rate.
constexpr double kOneFrame = 0.03333333333333333;
constexpr double kRateStep = 0.0666666666;
// The lowest volume DirectShow knows. Volumes are in hundredths of a decibel, from -10000 for
// silence up to 0 for full volume.
constexpr long kSilent = -10000;
}  // namespace

// Volume down, volume up and the control sheet can each be reached by two ids. The two range
// entries hand the id to their handler, which works out the track from it.
BEGIN_MESSAGE_MAP(CTavrinDoc, CDocument)
    ON_COMMAND(ID_PLAY, OnPlay)
    ON_UPDATE_COMMAND_UI(ID_PLAY, OnUpdatePlay)
    ON_COMMAND(ID_PAUSE, OnPause)
    ON_UPDATE_COMMAND_UI(ID_PAUSE, OnUpdatePause)
    ON_COMMAND(ID_STOP, OnStop)
    ON_UPDATE_COMMAND_UI(ID_STOP, OnUpdateStop)
    ON_COMMAND(ID_STEP_FRAME, OnStepFrame)
    ON_UPDATE_COMMAND_UI(ID_STEP_FRAME, OnUpdateStepFrame)
    ON_COMMAND(ID_RATE_DOWN, OnRateDown)
    ON_COMMAND(ID_RATE_UP, OnRateUp)
    ON_COMMAND(ID_VOLUME_DOWN, OnVolumeDown)
    ON_COMMAND(ID_VOLUME_DOWN_ALT, OnVolumeDown)
    ON_COMMAND(ID_VOLUME_UP, OnVolumeUp)
    ON_COMMAND(ID_VOLUME_UP_ALT, OnVolumeUp)
    ON_COMMAND(ID_TOGGLE_PROGRESS_BAR, OnToggleProgressBar)
    ON_COMMAND(ID_TOGGLE_LOOP, OnToggleLoop)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_LOOP, OnUpdateToggleLoop)
    ON_COMMAND(ID_TOGGLE_WINDOWLESS, OnToggleWindowless)
    ON_COMMAND(ID_FILE_CLOSE_FULLSCREEN, OnEscape)
    ON_COMMAND(ID_OPEN_FILES, OnOpenFiles)
    ON_COMMAND(ID_PLAY_VCD, OnPlayVcd)
    ON_COMMAND(ID_CONTROL, OnControl)
    ON_COMMAND(ID_INFORMATION, OnControl)
    ON_COMMAND_RANGE(ID_SUBTITLE_TRACK_FIRST, ID_SUBTITLE_TRACK_LAST, OnChooseSubtitleTrack)
    ON_COMMAND_RANGE(ID_AUDIO_TRACK_FIRST, ID_AUDIO_TRACK_LAST, OnChooseAudioTrack)
    ON_COMMAND(ID_SUBTITLES_OFF, OnSubtitlesOff)
    ON_COMMAND(ID_NEXT_SUBTITLES, OnNextSubtitles)
    ON_COMMAND(ID_NEXT_AUDIO, OnNextAudio)
END_MESSAGE_MAP()

void CTavrinDoc::OnUpdatePlay(CCmdUI* ui) {
    // These are the states OnPlay itself accepts. OnPlay tests again because it is also called
    // directly, without passing through the command's enabled state.
    ui->Enable(m_nState == PlaybackState::Stopped || m_nState == PlaybackState::Paused);
}

void CTavrinDoc::OnUpdatePause(CCmdUI* ui) {
    // Stopped counts too, because pausing from there is allowed; the states match those in
    // PauseIfRunningOrStopped.
    ui->Enable(m_nState == PlaybackState::Running || m_nState == PlaybackState::Stopped);
}

void CTavrinDoc::OnUpdateStop(CCmdUI* ui) {
    ui->Enable(m_nState == PlaybackState::Running || m_nState == PlaybackState::Paused);
}

void CTavrinDoc::OnUpdateStepFrame(CCmdUI* ui) { ui->Enable(m_nState != PlaybackState::NoMedia); }

void CTavrinDoc::OnUpdateToggleLoop(CCmdUI* ui) { ui->SetCheck(m_nLoop != LoopMode::None ? 1 : 0); }

// Returns silently when already paused or without a medium, so callers need not test first. If the
// graph refuses, the user is told and the state stays as it was.
void CTavrinDoc::PauseIfRunningOrStopped() {
    if (m_nState != PlaybackState::Running && m_nState != PlaybackState::Stopped) return;
    CComPtr<IMediaControl> control = Query<IMediaControl>(IID_IMediaControl);
    if (control && SUCCEEDED(control->Pause())) {
        m_nState = PlaybackState::Paused;
        return;
    }
    AfxMessageBox(IDP_CANT_PAUSE, MB_OK, 0);
}

// Does nothing while running, so a caller that wants a fresh start has to seek as well.
void CTavrinDoc::OnPlay() {
    if (m_nState != PlaybackState::Stopped && m_nState != PlaybackState::Paused) return;
    CComPtr<IMediaControl> control = Query<IMediaControl>(IID_IMediaControl);
    if (control && SUCCEEDED(control->Run())) {
        m_nState = PlaybackState::Running;
        return;
    }
    AfxMessageBox(IDP_CANT_PLAY, MB_OK, 0);
    // After a refused start the medium counts as not there: play, pause and stop stay disabled
    // until another opening succeeds, although the graph itself is still held.
    m_nState = PlaybackState::NoMedia;
}

void CTavrinDoc::OnPause() { PauseIfRunningOrStopped(); }

void CTavrinDoc::OnStop() {
    if (m_nState != PlaybackState::Running && m_nState != PlaybackState::Paused) return;
    CTavrinApp* app = TavrinApp();
    if (app->HasNextPlayItem()) {
        // Stop inside a played title skips to its next entry.
        PauseIfRunningOrStopped();
        OpenNextPlayItem();
        // If the opening failed, the state is NoMedia and this call does nothing. If there was no
        // location to open, the paused medium runs on.
        OnPlay();
        return;
    }
    if (m_nLoop == LoopMode::Group && app->m_nPlayCount > 1) {
        // With group loop, stop at the last entry starts the title again.
        PauseIfRunningOrStopped();
        double duration = 0;
        double position = 0;
        // Rewinds only when less than one frame is left: at 59.98 of 60 seconds the rest is 0.02,
        // below 0.0333, so it goes back to 0.
        if (GetDuration(duration) && GetCurrentPosition(position) && duration - position < kOneFrame) {
            SetCurrentPosition(0);
        }
        // Set back before OpenNextPlayItem, which takes its entry from the application's play
        // cursor.
        app->m_nPlayIndex = 0;
        OpenNextPlayItem();
        OnPlay();
        return;
    }
    CComPtr<IMediaControl> control = Query<IMediaControl>(IID_IMediaControl);
    if (!control) {
        AfxMessageBox(IDP_CANT_STOP, MB_OK, 0);
        return;
    }
    // The order matters: paused, the graph can bring up the picture at the new position, and the
    // seek to 0 is made in that condition. GetState then waits until the change is complete, so
    // that Stop does not cut it off.
    control->Pause();
    if (CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition)) {
        position->put_CurrentPosition(0);
    }
    OAFilterState state = State_Stopped;
    control->GetState(INFINITE, &state);  // the graph bounds this wait
    control->Stop();
    m_nState = PlaybackState::Stopped;
}

// Unlike OnStop it stays with the present medium and does not move on through a played title,
// which suits playback that was aborted.
void CTavrinDoc::StopAndRewind() {
    if (m_nState != PlaybackState::Running && m_nState != PlaybackState::Paused) return;
    CComPtr<IMediaControl> control = Query<IMediaControl>(IID_IMediaControl);
    if (!control) {
        AfxMessageBox(IDP_CANT_STOP, MB_OK, 0);
    } else {
        control->Stop();
    }
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (position) {
        position->put_CurrentPosition(0);
        // The state changes only when the graph has a position face; otherwise the user gets a
        // message and the state stays as it was.
        m_nState = PlaybackState::Stopped;
    } else {
        AfxMessageBox(IDP_CANT_STOP, MB_OK, 0);
    }
}

void CTavrinDoc::OnStepFrame() {
    // The position is read afterwards, so the medium must not be moving on in the meantime.
    PauseIfRunningOrStopped();
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return;
    REFTIME duration = 0;
    REFTIME current = 0;
    position->get_Duration(&duration);
    position->get_CurrentPosition(&current);
    const double target = current + kOneFrame;
    // Near the end no step is made: at 9.98 of 10 seconds the target would be 10.013. Written as a
    // negation, the test also returns when either value is not a number.
    if (!(target < duration)) return;
    // Run up to one frame ahead, then hold there.
    position->put_StopTime(target);
    OnPlay();
    PauseIfRunningOrStopped();
    // Puts the end back to the full duration, or the next play would stop at the step's target.
    position->put_StopTime(duration);
}

// The new rate is kept in m_dRate even when there is no graph to take it; OnOpenDocument applies
// it to the next medium.
void CTavrinDoc::OnRateDown() {
    if (m_dRate > kMinRate) {
        m_dRate -= kRateStep;
    } else {
        m_dRate = kMinRate;
    }
    ApplyRate();
}

void CTavrinDoc::OnRateUp() {
    if (m_dRate <= kMaxRate) {
        m_dRate += kRateStep;
    } else {
        m_dRate = kMaxRate;
    }
    ApplyRate();
}

BOOL CTavrinDoc::ApplyRate() {
    if (!m_pGraph) return FALSE;
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return FALSE;
    position->put_Rate(m_dRate);
    return TRUE;
}

void CTavrinDoc::OnVolumeDown() {
    CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio);
    if (!audio) return;
    // Keeps the value from falling below -10000: -9950 still goes down to -10000, while -9980
    // stays.
    if (m_nVolume >= -9950) m_nVolume -= 50;
    audio->put_Volume(static_cast<LONG>(m_nVolume));
}

void CTavrinDoc::OnVolumeUp() {
    CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio);
    if (!audio) return;
    // Keeps the value from rising above 0: -50 becomes 0, while -30 stays.
    if (m_nVolume <= -50) m_nVolume += 50;
    audio->put_Volume(static_cast<LONG>(m_nVolume));
}

BOOL CTavrinDoc::ApplyVolume() {
    CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio);
    if (!audio) return FALSE;
    if (m_bMute) {
        // Mute silences the graph only and leaves m_nVolume alone, so the former volume is there
        // again when mute is taken off.
        audio->put_Volume(kSilent);
    } else {
        TakeVolumeFromSheet();
        audio->put_Volume(static_cast<LONG>(m_nVolume));
    }
    return TRUE;
}

BOOL CTavrinDoc::ApplyBalance() {
    CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio);
    if (!audio) return FALSE;
    TakeBalanceFromSheet();
    audio->put_Balance(static_cast<LONG>(m_nBalance));
    return TRUE;
}

void CTavrinDoc::OnToggleProgressBar() {
    m_bProgressBar = !m_bProgressBar;
    if (CMainFrame* frame = MainFrame()) frame->ShowStatusBar(m_bProgressBar);
}

// Turns looping on as group loop only. A single loop, which can come from the control sheet, is
// switched off by this and does not return at the next toggle.
void CTavrinDoc::OnToggleLoop() { m_nLoop = m_nLoop == LoopMode::None ? LoopMode::Group : LoopMode::None; }

void CTavrinDoc::OnToggleWindowless() {
    m_bWindowless = !m_bWindowless;
    // The status bar keeps its setting here; SetWindowMode is the call that changes both.
    ApplyWindowStyle();
}

void CTavrinDoc::OnEscape() {
    if (!m_pGraph) return;
    // Posted rather than sent, so the window closes only after this command has returned.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

void CTavrinDoc::FillMediaPage(CTavrinPageMedia& page) const {
    // The page holds the loop mode as a plain number, and TakeFromSheet casts it back. The enum's
    // values therefore have to stay within 0 to 2.
    page.m_nLoop = static_cast<int>(m_nLoop);
    page.m_dRate = m_dRate;
    page.m_bNativeSize = m_bNativeSize;
    page.m_bTopmost = m_bTopmost;
    page.m_bMute = m_bMute;
    page.m_nVolume = static_cast<int>(m_nVolume);
    page.m_nBalance = static_cast<int>(m_nBalance);
    page.m_bWindowless = m_bWindowless;
    page.m_strSoundTrack = PlayingSoundTrack();
}

void CTavrinDoc::TakeFromSheet(CTavrinSheet& sheet) {
    const CTavrinPageMedia& media = sheet.m_pageMedia;
    // A loop choice outside the three (none selected) counts as no loop.
    m_nLoop = media.m_nLoop >= 0 && media.m_nLoop <= 2 ? static_cast<LoopMode>(media.m_nLoop) : LoopMode::None;
    m_dRate = media.m_dRate;
    m_bNativeSize = media.m_bNativeSize;
    // Only stored at this point; ApplyWindowStyle further down puts it into effect together with
    // the windowless setting.
    m_bTopmost = media.m_bTopmost;
    ApplyRate();
    ApplyVideoSize();
    m_bMute = media.m_bMute;
    m_nVolume = media.m_nVolume;
    m_nBalance = media.m_nBalance;
    // The balance was applied while its slider moved.
    if (CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio)) {
        // Muting wins over the chosen volume, yet m_nVolume already holds the page's value for the
        // time when mute is taken off.
        audio->put_Volume(m_bMute ? kSilent : static_cast<LONG>(m_nVolume));
    }
    m_nActivePage = sheet.m_nLastActivePage;
    m_bWindowless = media.m_bWindowless;
    ApplyWindowStyle();
    m_nSelectedTitle = sheet.m_pagePlaylist.m_nSelected;
}

void CTavrinDoc::OnControl() {
    if (!m_pGraph) return;
    // The document owns the sheet. The page pointers set below point into it, so they are valid
    // only until the delete at the end of this method.
    m_pSheet = new CTavrinSheet(m_nActivePage);
    m_pPlaylistPage = &m_pSheet->m_pagePlaylist;
    m_pMediaPage = &m_pSheet->m_pageMedia;
    m_pTransformPage = &m_pSheet->m_pageTransform;
    // The medium stays paused after the sheet.
    PauseIfRunningOrStopped();
    // The pages are filled before DoModal, as their controls take their first values from these
    // members.
    FillMediaPage(*m_pMediaPage);
    m_pPlaylistPage->m_nSelected = m_nSelectedTitle;
    // Read after pausing, so the position shown on the page matches where the medium rests.
    RefreshMediaInfo();

    // While the sheet is open the run loop waits: graph events wait too.
    const bool ok = m_pSheet->DoModal() == IDOK;
    // Has to come before the delete: the values are read from the pages, which outlive the closed
    // dialog only as long as the sheet object does.
    if (ok) TakeFromSheet(*m_pSheet);
    // What the document holds after the sheet, for the log and for a watcher.
    char settings[200];
    std::snprintf(settings, sizeof settings,
                  "loop %d rate %g size %d top %d mute %d volume %ld balance %ld windowless %d page %d state %d",
                  static_cast<int>(m_nLoop), m_dRate, m_bNativeSize, m_bTopmost, m_bMute, static_cast<long>(m_nVolume),
                  static_cast<long>(m_nBalance), m_bWindowless, m_nActivePage, static_cast<int>(m_nState));
    LOG_DEBUG("doc", "control sheet %s: %s", ok ? "closed" : "cancelled", settings);
    platform::PostEventF("sheet", "%s: %s", ok ? "closed" : "cancelled", settings);

    // Cancel keeps the settings, except what the sliders already applied.
    m_pPlaylistPage = nullptr;
    // Once this is null, ApplyVolume and ApplyBalance go back to the document's own values; left
    // set, they would read from a deleted page.
    m_pMediaPage = nullptr;
    m_pTransformPage = nullptr;
    delete m_pSheet;
    m_pSheet = nullptr;
    // A prompt the pages left ("Press space to stop") goes with them.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(frame->m_nIdleText);
    if (CTavrinApp* app = TavrinApp(); app && app->m_pView) app->m_pView->Invalidate(TRUE);
}
