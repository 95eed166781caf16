// The open medium's sound and subtitle tracks, as the window menu offers
// them, and the commands that choose one or hide the subtitles. The graph
// keeps the choice while the medium is open; the next medium starts with
// its own default tracks and its subtitles shown.
#include "playback/TavrinDoc.h"

#include "platform/afx/Strings.h"
#include "platform/sys/Log.h"
#include "res/Resource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Compares without regard to case and includes the lengths, so a text does not match its own
// beginning. The parameters are unsigned char because std::tolower is undefined for negative
// values.
bool SameText(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

// A name that merely repeats the language is not doubled: "english" with "English" gives
// "english". The ordinal is used only when both tags are empty.
std::string CTavrinDoc::TrackLabel(const std::string& language, const std::string& name, int ordinal) {
    if (!name.empty() && !language.empty() && !SameText(name, language)) return name + " (" + language + ")";
    if (!name.empty()) return name;
    if (!language.empty()) return language;
    char text[64];
    // The resource text serves as the format, so every translation must keep exactly one place for
    // an int. A longer result is cut at 63 characters.
    std::snprintf(text, sizeof text, LoadResourceString(IDS_TRACK_NUMBER).c_str(), ordinal);
    return text;
}

std::vector<CTavrinDoc::MediaTrack> CTavrinDoc::Tracks(DWORD group) const {
    std::vector<MediaTrack> tracks;
    CComPtr<IAMStreamSelect> select = Query<IAMStreamSelect>(IID_IAMStreamSelect);
    DWORD count = 0;
    if (!select || FAILED(select->Count(&count))) return tracks;
    for (DWORD i = 0; i < count; ++i) {
        DWORD flags = 0;
        DWORD streamGroup = 0;
        std::string language;
        std::string name;
        // A stream whose details cannot be read is left out just like one of another group, so it
        // takes no number in the labels either.
        if (FAILED(select->Info(static_cast<long>(i), &flags, &streamGroup, &language, &name)) || streamGroup != group)
            continue;
        MediaTrack track;
        // The graph counts all streams together, while a position in this list counts one group.
        // With one video and two sound streams in that order, the sound tracks have indexes 1 and
        // 2 but stand at positions 0 and 1, labelled as numbers 1 and 2.
        track.index = static_cast<long>(i);
        track.enabled = (flags & AMSTREAMSELECTINFO_ENABLED) != 0;
        track.available = (flags & kStreamInfoNotShown) == 0;
        track.label = TrackLabel(language, name, static_cast<int>(tracks.size()) + 1);
        tracks.push_back(track);
    }
    return tracks;
}

std::string CTavrinDoc::PlayingSoundTrack() const {
    const std::vector<MediaTrack> tracks = Tracks(kStreamGroupAudio);
    if (tracks.size() < 2) return {};
    const auto playing = std::find_if(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return t.enabled; });
    return playing == tracks.end() ? std::string() : playing->label;
}

// Takes a position in the group's list and turns it into the graph's index. The list is read anew
// on each call, so a choice from an outdated menu that points past the end gives FALSE.
BOOL CTavrinDoc::ChooseTrack(DWORD group, std::size_t n) {
    const std::vector<MediaTrack> tracks = Tracks(group);
    CComPtr<IAMStreamSelect> select = Query<IAMStreamSelect>(IID_IAMStreamSelect);
    if (n >= tracks.size() || !select) return FALSE;
    const HRESULT hr = select->Enable(tracks[n].index, AMSTREAMSELECTENABLE_ENABLE);
    if (FAILED(hr)) LOG_WARNING("doc", "track %ld could not be chosen (0x%08x)", tracks[n].index, unsigned(hr));
    return SUCCEEDED(hr);
}

BOOL CTavrinDoc::HideSubtitles() {
    CComPtr<IAMStreamSelect> select = Query<IAMStreamSelect>(IID_IAMStreamSelect);
    if (!select) return FALSE;
    BOOL hidden = TRUE;
    // Enable stands before "&& hidden" so that it is still called after an earlier failure; the
    // other way round, the first failure would leave the remaining tracks showing. With nothing
    // shown the result is TRUE.
    for (const MediaTrack& track : Tracks(kStreamGroupText))
        if (track.enabled) hidden = SUCCEEDED(select->Enable(track.index, 0)) && hidden;
    return hidden;
}

// The message map passes only ids from the first one upwards, so the unsigned subtraction cannot
// wrap, and the first id means position 0.
void CTavrinDoc::OnChooseSubtitleTrack(UINT id) { ChooseTrack(kStreamGroupText, id - ID_SUBTITLE_TRACK_FIRST); }
void CTavrinDoc::OnChooseAudioTrack(UINT id) { ChooseTrack(kStreamGroupAudio, id - ID_AUDIO_TRACK_FIRST); }
void CTavrinDoc::OnSubtitlesOff() { HideSubtitles(); }

// With three tracks, the first shown and the second unavailable, the third is chosen; from the
// third the loop finds nothing and the subtitles are hidden. If none is shown and none is
// available, nothing happens.
void CTavrinDoc::OnNextSubtitles() {
    const std::vector<MediaTrack> tracks = Tracks(kStreamGroupText);
    const auto shown = std::find_if(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return t.enabled; });
    // Tracks that cannot be shown are passed over.
    for (auto next = shown == tracks.end() ? tracks.begin() : shown + 1; next != tracks.end(); ++next)
        if (next->available) {
            ChooseTrack(kStreamGroupText, static_cast<std::size_t>(next - tracks.begin()));
            return;
        }
    if (shown != tracks.end()) HideSubtitles();
}

void CTavrinDoc::OnNextAudio() {
    const std::vector<MediaTrack> tracks = Tracks(kStreamGroupAudio);
    if (tracks.size() < 2) return;
    const auto playing = std::find_if(tracks.begin(), tracks.end(), [](const MediaTrack& t) { return t.enabled; });
    // Wraps round at the end: from position 2 of three tracks, (2 + 1) % 3 gives 0. If no track is
    // marked as playing, the first is taken.
    const std::size_t next = playing == tracks.end() ? 0 : std::size_t(playing - tracks.begin() + 1) % tracks.size();
    ChooseTrack(kStreamGroupAudio, next);
}
