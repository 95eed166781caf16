// The properties of the media player interfaces.
#include "platform/bus/RemoteService.h"
#include "platform/bus/RemoteTables.h"
#include "platform/bus/RemoteTypes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace platform::bus {

namespace {

// Gives the QStringList that Qt D-Bus sends as "as", the type declared for both list properties of
// the identity.
QStringList ToList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& s : items) list << QString::fromStdString(s);
    return list;
}

// A template, so that a fixed answer still has the plain function signature a table row holds.
template <bool value>
QVariant Constant(RemoteService&, const RemoteState&) {
    return value;
}

QVariant Identity(RemoteService& s, const RemoteState&) { return QString::fromStdString(s.Identity().identity); }
QVariant DesktopEntry(RemoteService& s, const RemoteState&) {
    return QString::fromStdString(s.Identity().desktopEntry);
}
QVariant UriSchemes(RemoteService& s, const RemoteState&) { return ToList(s.Identity().uriSchemes); }
QVariant MimeTypes(RemoteService& s, const RemoteState&) { return ToList(s.Identity().mimeTypes); }

QVariant Playback(RemoteService&, const RemoteState& st) { return QString(PlaybackName(st.playback)); }
QVariant Loop(RemoteService&, const RemoteState& st) { return QString(LoopName(st.loop)); }
QVariant Rate(RemoteService&, const RemoteState& st) { return st.rate; }
QVariant Volume(RemoteService&, const RemoteState& st) { return st.volume; }
QVariant MetadataOf(RemoteService&, const RemoteState& st) { return Metadata(st.track); }
QVariant MinimumRate(RemoteService& s, const RemoteState&) { return s.Identity().minimumRate; }
QVariant MaximumRate(RemoteService& s, const RemoteState&) { return s.Identity().maximumRate; }
QVariant CanGoNext(RemoteService&, const RemoteState& st) { return st.canGoNext; }
QVariant CanGoPrevious(RemoteService&, const RemoteState& st) { return st.canGoPrevious; }
QVariant CanPlay(RemoteService&, const RemoteState& st) { return st.canPlay; }
QVariant CanPause(RemoteService&, const RemoteState& st) { return st.canPause; }
QVariant CanSeek(RemoteService&, const RemoteState& st) { return st.canSeek; }

// The position is read from the player at the time of the call, as RemoteState does not carry one.
// The snapshot supplies only the length.
QVariant Position(RemoteService& s, const RemoteState& st) {
    // Some streams read past their (estimated) end; the bus promises a
    // position within the track.
    std::int64_t position = std::max<std::int64_t>(0, s.Target().PositionUs());
    // With a length of 180,000,000, a reading of 180,250,000 is reported as 180,000,000. An
    // unknown length (0) leaves only the lower bound.
    if (st.track.lengthUs > 0) position = std::min(position, st.track.lengthUs);
    // std::int64_t can be plain long, which is a different metatype; qlonglong is the one Qt D-Bus
    // sends as "x".
    return QVariant::fromValue(static_cast<qlonglong>(position));
}

QVariant PlaylistCount(RemoteService&, const RemoteState& st) {
    // Narrowed to match the declared type "u".
    return QVariant::fromValue(static_cast<uint>(st.playlists.size()));
}
QVariant Orderings(RemoteService&, const RemoteState&) {
    // GetPlaylists accepts exactly these two names and refuses others, so the two places must
    // change together.
    return QStringList{QStringLiteral("Alphabetical"), QStringLiteral("UserDefined")};
}
QVariant ActivePlaylist(RemoteService&, const RemoteState& st) {
    MaybePlaylist active;
    // D-Bus does not allow an empty object path, so even the answer for "no playlist" needs a
    // valid one; "/" serves as the placeholder.
    active.playlist.id = QDBusObjectPath(QStringLiteral("/"));
    if (!st.activePlaylist.empty()) active = MaybePlaylist{true, MakePlaylist(st.activePlaylist)};
    return QVariant::fromValue(active);
}

// Takes doubles only: an integer or a string is refused rather than converted. NaN and the
// infinities are refused too, as std::clamp in the setters would let NaN through to the player.
std::optional<double> Number(const QVariant& value) {
    if (value.metaType().id() != QMetaType::Double) return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// The argument completes a sentence, so it brings its own article where it needs one, as in "a
// rate".
Refusal NotA(const char* what) { return Refusal{kInvalidArgs, QStringLiteral("The value is not %1.").arg(what)}; }

// The setters share one contract: an empty result means the player has been told, and
// HandleProperties then replies and refreshes; a Refusal means the player was not touched. The
// type is tested before the text, so a value of another type is never converted into a name.
std::optional<Refusal> SetLoop(RemoteService& s, const QVariant& value) {
    const std::optional<RemoteLoop> loop =
        value.metaType().id() == QMetaType::QString ? LoopFromName(value.toString()) : std::nullopt;
    if (!loop) return NotA("None, Track or Playlist");
    s.Target().SetLoop(*loop);
    return std::nullopt;
}

std::optional<Refusal> SetRate(RemoteService& s, const QVariant& value) {
    const std::optional<double> rate = Number(value);
    if (!rate) return NotA("a rate");
    // A rate of 0 is how a client asks for a pause.
    if (*rate == 0) {
        s.Target().Pause();
    } else {
        // Rates outside the range are accepted and brought to the nearer end: with limits of 0.5
        // and 2.0, a request for 4.0 sets 2.0. The identity must hold a minimum no greater than
        // its maximum, as std::clamp requires.
        s.Target().SetRate(std::clamp(*rate, s.Identity().minimumRate, s.Identity().maximumRate));
    }
    return std::nullopt;
}

std::optional<Refusal> SetVolume(RemoteService& s, const QVariant& value) {
    const std::optional<double> volume = Number(value);
    if (!volume) return NotA("a volume");
    // Out-of-range volumes are clamped rather than refused: 1.5 becomes 1.0 and -0.2 becomes 0.0.
    s.Target().SetVolume(std::clamp(*volume, 0.0, 1.0));
    return std::nullopt;
}

constexpr const char* kRoot = kRootInterface;
constexpr const char* kPlayer = kPlayerInterface;
constexpr const char* kLists = kPlaylistsInterface;

// A row without a setter is shown as read-only in the introspection and refused by Set. For rows
// marked Emits::Changes, EmitChanges runs the getter on the old and the new snapshot, so such a
// getter must take its value from the state it is given. One that asks the player directly, as
// Position does, would return the same moment twice and hide the change.
constexpr PropertyRow kProperties[] = {
    {kRoot, "CanQuit", "b", Constant<true>, nullptr, Emits::Const},
    {kRoot, "CanRaise", "b", Constant<true>, nullptr, Emits::Const},
    {kRoot, "HasTrackList", "b", Constant<false>, nullptr, Emits::Const},
    {kRoot, "Identity", "s", Identity, nullptr, Emits::Const},
    {kRoot, "DesktopEntry", "s", DesktopEntry, nullptr, Emits::Const},
    {kRoot, "SupportedUriSchemes", "as", UriSchemes, nullptr, Emits::Const},
    {kRoot, "SupportedMimeTypes", "as", MimeTypes, nullptr, Emits::Const},

    {kPlayer, "PlaybackStatus", "s", Playback, nullptr, Emits::Changes},
    {kPlayer, "LoopStatus", "s", Loop, SetLoop, Emits::Changes},
    {kPlayer, "Rate", "d", Rate, SetRate, Emits::Changes},
    {kPlayer, "Volume", "d", Volume, SetVolume, Emits::Changes},
    {kPlayer, "Metadata", "a{sv}", MetadataOf, nullptr, Emits::Changes},
    {kPlayer, "Position", "x", Position, nullptr, Emits::Never},
    {kPlayer, "MinimumRate", "d", MinimumRate, nullptr, Emits::Const},
    {kPlayer, "MaximumRate", "d", MaximumRate, nullptr, Emits::Const},
    {kPlayer, "CanGoNext", "b", CanGoNext, nullptr, Emits::Changes},
    {kPlayer, "CanGoPrevious", "b", CanGoPrevious, nullptr, Emits::Changes},
    {kPlayer, "CanPlay", "b", CanPlay, nullptr, Emits::Changes},
    {kPlayer, "CanPause", "b", CanPause, nullptr, Emits::Changes},
    {kPlayer, "CanSeek", "b", CanSeek, nullptr, Emits::Changes},
    {kPlayer, "CanControl", "b", Constant<true>, nullptr, Emits::Const},

    {kLists, "PlaylistCount", "u", PlaylistCount, nullptr, Emits::Changes},
    {kLists, "Orderings", "as", Orderings, nullptr, Emits::Const},
    {kLists, "ActivePlaylist", "(b(oss))", ActivePlaylist, nullptr, Emits::Changes},
};

// Introspection, GetAll and the change signals go by this list: rows of an interface left out of
// it would not be described or announced.
constexpr const char* kInterfaces[] = {kRoot, kPlayer, kLists};

}  // namespace

std::span<const PropertyRow> Properties() { return kProperties; }
std::span<const char* const> Interfaces() { return kInterfaces; }

}  // namespace platform::bus
