#include "app/RemoteControl.h"

#include "app/DesktopTypes.h"
#include "app/TavrinApp.h"
#include "platform/afx/Wnd.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::RemoteLoop;
using platform::RemotePlayback;
using platform::RemoteState;

namespace {

constexpr long kSilent = -10000;
constexpr double kMicro = 1e6;

struct LoopRow {
    LoopMode mode;
    RemoteLoop loop;
};
constexpr LoopRow kLoops[] = {
    {LoopMode::None, RemoteLoop::None},
    {LoopMode::Single, RemoteLoop::Track},
    {LoopMode::Group, RemoteLoop::Playlist},
};

RemoteLoop LoopOf(LoopMode mode) {
    for (const LoopRow& row : kLoops) {
        if (row.mode == mode) return row.loop;
    }
    return RemoteLoop::None;
}

LoopMode ModeOf(RemoteLoop loop) {
    for (const LoopRow& row : kLoops) {
        if (row.loop == loop) return row.mode;
    }
    return LoopMode::None;
}

RemotePlayback PlaybackOf(PlaybackState state) {
    switch (state) {
    case PlaybackState::Running: return RemotePlayback::Playing;
    case PlaybackState::Paused: return RemotePlayback::Paused;
    default: return RemotePlayback::Stopped;
    }
}

platform::RemoteIdentity Identity() {
    platform::RemoteIdentity id;
    id.busName = "pomrel";
    id.identity = "Pomrel Player XP";
    id.desktopEntry = "pomrel-player-xp";
    for (const char* type : DesktopMimeTypes()) id.mimeTypes.emplace_back(type);
    // Addresses the player renders; a client cannot make it open anything
    // else (a local device, a listening socket).
    id.uriSchemes = {"file", "http", "https", "rtsp", "rtmp"};
    id.minimumRate = kMinRate;
    id.maximumRate = kMaxRate;
    return id;
}

bool IsAddress(const std::string& location) { return location.find("://") != std::string::npos; }

}  // namespace

CRemoteControl::CRemoteControl(CTavrinApp& app) : m_app(app) {}

CRemoteControl::~CRemoteControl() = default;

BOOL CRemoteControl::Connect() {
    m_bus = platform::MediaRemote::Connect(*this, Identity());
    return m_bus != nullptr;
}

void CRemoteControl::Disconnect() { m_bus.reset(); }

void CRemoteControl::Refresh() {
    if (m_bus) m_bus->Refresh();
}

double CRemoteControl::VolumeFromAttenuation(long attenuation) {
    if (attenuation <= kSilent) return 0.0;
    return std::pow(10.0, static_cast<double>(std::min(attenuation, 0L)) / 2000.0);
}

long CRemoteControl::AttenuationFromVolume(double volume) {
    if (!(volume > 0.0)) return kSilent;
    const double attenuation = std::round(2000.0 * std::log10(std::min(volume, 1.0)));
    return std::max(kSilent, static_cast<long>(attenuation));
}

CTavrinDoc* CRemoteControl::Doc() const { return m_app.m_pDoc; }

bool CRemoteControl::HasMedium() const { return Doc() && Doc()->m_nState != PlaybackState::NoMedia; }

// As the stop command walks a title: to the next entry, or with group loop
// from the last entry back to the first.
bool CRemoteControl::CanGoNext() const {
    return HasMedium() &&
           (m_app.HasNextPlayItem() || (Doc()->m_nLoop == LoopMode::Group && m_app.m_nPlayCount > 1));
}

// The cursor points past the entry that plays, so the one before that is
// two back; with group loop the first entry goes back to the last.
bool CRemoteControl::CanGoPrevious() const {
    return HasMedium() && m_app.m_nPlayCount > 0 &&
           (m_app.m_nPlayIndex >= 2 || (Doc()->m_nLoop == LoopMode::Group && m_app.m_nPlayCount > 1));
}

std::string CRemoteControl::TrackTitle() const {
    const std::string& location = Doc()->m_szPath;
    // While a title plays, its entry's name is what the playlist shows.
    if (m_app.m_nPlayCount > 0 && m_app.m_nPlayIndex >= 1) {
        std::vector<std::string> names;
        const auto index = static_cast<std::size_t>(m_app.m_nPlayIndex - 1);
        CPlayItem item;
        if (m_app.m_diction.GetList(m_app.m_strPlayTitle, names) && index < names.size() &&
            m_app.m_diction.GetItem(m_app.m_strPlayTitle, names[index], item) && item.m_strLocation == location &&
            !names[index].empty()) {
            return names[index];
        }
    }
    if (IsAddress(location)) return location;
    return CTavrinDoc::FileNamePart(location.c_str());
}

RemoteState CRemoteControl::State() {
    RemoteState state;
    std::vector<std::string> titles;
    m_app.m_diction.GetTitles(titles);
    if (m_app.m_nPlayCount > 0 && std::find(titles.begin(), titles.end(), m_app.m_strPlayTitle) != titles.end()) {
        state.activePlaylist = m_app.m_strPlayTitle;
    }
    state.playlists = std::move(titles);

    CTavrinDoc* doc = Doc();
    if (!doc) return state;
    state.playback = PlaybackOf(doc->m_nState);
    state.loop = LoopOf(doc->m_nLoop);
    state.rate = doc->m_dRate;
    state.volume = VolumeFromAttenuation(doc->m_nVolume);
    if (!HasMedium()) return state;

    double duration = 0;
    const bool knowsDuration = doc->GetDuration(duration) && duration > 0;
    state.canPlay = true;
    state.canPause = true;
    state.canSeek = knowsDuration;
    state.canGoNext = CanGoNext();
    state.canGoPrevious = CanGoPrevious();
    state.track.serial = doc->m_nOpenCount;
    state.track.title = TrackTitle();
    state.track.location = doc->m_szPath;
    state.track.lengthUs = knowsDuration ? static_cast<std::int64_t>(std::llround(duration * kMicro)) : 0;
    return state;
}

std::int64_t CRemoteControl::PositionUs() {
    double position = 0;
    if (!HasMedium() || !Doc()->GetCurrentPosition(position)) return 0;
    return static_cast<std::int64_t>(std::llround(position * kMicro));
}

void CRemoteControl::SendCommand(UINT id) {
    // The road of a key: the frame routes the command and skips it while its
    // update handler reports it disabled.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, id, 0);
}

void CRemoteControl::Raise() {
    if (CWnd* main = AfxGetMainWnd()) main->SetForegroundWindow();
}

void CRemoteControl::Quit() {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
}

void CRemoteControl::Play() { SendCommand(ID_PLAY); }
void CRemoteControl::Pause() { SendCommand(ID_PAUSE); }
// The desktop's stop (a media key, playerctl stop) means stop. The stop
// command of F4 skips to the next entry while a title plays; this one stops
// and rewinds, as aborted playback does, and leaves the play cursor where it
// is: play starts the entry again and the title goes on from there.
void CRemoteControl::Stop() {
    if (Doc()) Doc()->StopAndRewind();
}

void CRemoteControl::PlayPause() {
    SendCommand(Doc() && Doc()->m_nState == PlaybackState::Running ? ID_PAUSE : ID_PLAY);
}

void CRemoteControl::OpenCursorEntry() {
    CTavrinDoc* doc = Doc();
    const bool playing = doc->m_nState == PlaybackState::Running;
    // The medium holds still while the next one opens, as when a title
    // advances at the end of an entry.
    doc->OnPause();
    doc->OpenNextPlayItem();
    if (playing) doc->OnPlay();
}

void CRemoteControl::Next() {
    if (!CanGoNext()) return;
    if (!m_app.HasNextPlayItem()) m_app.m_nPlayIndex = 0;
    OpenCursorEntry();
}

void CRemoteControl::Previous() {
    if (!CanGoPrevious()) return;
    const int playing = std::max(0, m_app.m_nPlayIndex - 1);
    m_app.m_nPlayIndex = playing > 0 ? playing - 1 : m_app.m_nPlayCount - 1;
    OpenCursorEntry();
}

void CRemoteControl::SetPosition(std::int64_t positionUs) {
    if (HasMedium()) Doc()->SetCurrentPosition(static_cast<double>(positionUs) / kMicro);
}

void CRemoteControl::OpenLocation(const std::string& location) {
    // As a dropped file or a shell request: through the framework, leaving
    // the play cursor as it is; the bus asks for it to play as well.
    if (m_app.OpenDocumentFile(location.c_str()) && Doc()) Doc()->OnPlay();
}

void CRemoteControl::SetLoop(RemoteLoop loop) {
    if (Doc()) Doc()->m_nLoop = ModeOf(loop);
}

void CRemoteControl::SetRate(double rate) {
    if (!Doc()) return;
    Doc()->m_dRate = std::clamp(rate, kMinRate, kMaxRate);
    Doc()->ApplyRate();
}

void CRemoteControl::SetVolume(double volume) {
    if (!Doc()) return;
    Doc()->m_nVolume = AttenuationFromVolume(volume);
    Doc()->ApplyVolume();
}

bool CRemoteControl::ActivatePlaylist(const std::string& title) {
    CTavrinDoc* doc = Doc();
    std::vector<std::string> titles;
    m_app.m_diction.GetTitles(titles);
    if (!doc || std::find(titles.begin(), titles.end(), title) == titles.end()) return false;
    // As the control sheet's "close" with a title chosen: the medium paused,
    // the cursor at the title's first entry, which opens; the bus asks for
    // it to play as well.
    doc->OnPause();
    m_app.m_strPlayTitle = title;
    m_app.m_nPlayIndex = 0;
    doc->OpenNextPlayItem();
    doc->OnPlay();
    return true;
}
