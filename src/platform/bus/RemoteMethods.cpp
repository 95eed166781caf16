// The methods and signals of the media player interfaces.
#include "platform/bus/RemoteService.h"
#include "platform/bus/RemoteTables.h"
#include "platform/bus/RemoteTypes.h"

#include <QDBusObjectPath>

#include <algorithm>
#include <limits>

namespace platform::bus {

RemoteTarget& MethodCall::Target() { return m_service.Target(); }

namespace {

// Commands without arguments: answer, then act.
template <void (RemoteTarget::*command)()>
void Command(MethodCall& call) {
    // Answering first means the client does not wait for the command to finish, which matters most
    // for Quit. HandleMethod calls Reply again after the handler; that does nothing, as the call
    // is already answered.
    call.Reply();
    (call.Target().*command)();
}

void Seek(MethodCall& call) {
    // The offset is relative to the current position and in microseconds; negative values seek
    // backwards.
    const qlonglong offset = call.Arg(0).toLongLong();
    call.Reply();
    RemoteTarget& target = call.Target();
    const RemoteState state = target.State();
    // The client already has its reply, so a seek in a medium that cannot seek counts as a success
    // without effect.
    if (!state.canSeek) return;
    // A client may ask for any offset; one that would run past the ends of
    // the type stops there instead of wrapping round.
    std::int64_t moved = 0;
    // At position 5,000,000 an offset of INT64_MAX overflows, so moved becomes INT64_MAX, which
    // then counts as past the end of a medium with a known length.
    if (__builtin_add_overflow(target.PositionUs(), std::int64_t{offset}, &moved))
        moved = offset > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    // Seeking back beyond the start lands on the start: 2,000,000 with an offset of -5,000,000
    // gives -3,000,000, raised to 0.
    const std::int64_t position = std::max<std::int64_t>(0, moved);
    // Past the end means on to the next medium, where there is one.
    if (state.track.lengthUs > 0 && position > state.track.lengthUs) {
        // With no next medium the request is dropped and playback goes on where it was. A position
        // equal to the length is not past the end and is still set.
        if (state.canGoNext) target.Next();
        return;
    }
    // Marks the jump as asked for, so the next Refresh announces it even when it is too small to
    // be told from normal playing.
    call.Service().NoteSeek();
    target.SetPosition(position);
}

void SetPosition(MethodCall& call) {
    // HandleMethod has already matched the signature "ox", so the arguments are an object path and
    // a 64-bit integer.
    const QDBusObjectPath track = call.Arg(0).value<QDBusObjectPath>();
    const qlonglong position = call.Arg(1).toLongLong();
    call.Reply();
    const RemoteState state = call.Target().State();
    // A request for a medium that is no longer the current one is stale.
    if (!state.canSeek || track != TrackId(state.track.serial)) return;
    // Out-of-range positions are ignored here, neither clamped nor taken as a move to the next
    // medium as in Seek. With a length of 180,000,000, that value is accepted and 180,000,001 is
    // not; an unknown length (0) switches the upper check off.
    if (position < 0 || (state.track.lengthUs > 0 && position > state.track.lengthUs)) return;
    call.Service().NoteSeek();
    call.Target().SetPosition(position);
}

void OpenUri(MethodCall& call) {
    const QString uri = call.Arg(0).toString();
    // The check comes before Reply because only the first answer to a call is sent; a refusal
    // after it would be lost.
    const std::optional<std::string> location = LocationOfUri(uri, call.Service().Identity().uriSchemes);
    if (!location) {
        call.Refuse({kNotSupported, QStringLiteral("The player does not open \"%1\".").arg(uri)});
        return;
    }
    call.Reply();
    call.Target().OpenLocation(*location);
}

void ActivatePlaylist(MethodCall& call) {
    const std::optional<std::string> title = TitleFromPlaylistId(call.Arg(0).value<QDBusObjectPath>().path());
    // The identifier carries the title itself, so a client may hold one from an earlier listing.
    // Looking it up in the current titles refuses those that have since gone.
    const RemoteState state = call.Target().State();
    if (!title || std::find(state.playlists.begin(), state.playlists.end(), *title) == state.playlists.end()) {
        call.Refuse({kInvalidArgs, QStringLiteral("There is no such playlist.")});
        return;
    }
    call.Reply();
    call.Target().ActivatePlaylist(*title);
}

void GetPlaylists(MethodCall& call) {
    const uint index = call.Arg(0).toUInt();
    const uint maxCount = call.Arg(1).toUInt();
    const QString order = call.Arg(2).toString();
    const bool reverse = call.Arg(3).toBool();
    std::vector<std::string> titles = call.Target().State().playlists;
    if (order == QLatin1String("Alphabetical")) {
        // This compares bytes, not language rules: "Zebra" sorts before "apple".
        std::sort(titles.begin(), titles.end());
    } else if (order != QLatin1String("UserDefined")) {
        call.Refuse({kInvalidArgs, QStringLiteral("The ordering \"%1\" is not offered.").arg(order)});
        return;
    }
    // Reversing comes before the page is cut, so index counts in the order the client asked for.
    // Titles A, B, C, D reversed, with index 1 and maxCount 2, give C and B. An index past the end
    // or a maxCount of 0 gives an empty list.
    if (reverse) std::reverse(titles.begin(), titles.end());
    PlaylistList list;
    for (std::size_t i = index; i < titles.size() && static_cast<std::size_t>(list.size()) < maxCount; ++i) {
        list << MakePlaylist(titles[i]);
    }
    call.Reply({QVariant::fromValue(list)});
}

constexpr const char* kRoot = kRootInterface;
constexpr const char* kPlayer = kPlayerInterface;
constexpr const char* kLists = kPlaylistsInterface;

// HandleMethod requires the exact input signature of a row, so handlers need not check argument
// types. WhenBusy::Refuse has a second effect: it also makes HandleMethod call Refresh afterwards,
// so a method that changes the player's state needs it. The argument markup goes into the
// introspection XML unescaped and must agree with the signature.
constexpr MethodRow kMethods[] = {
    {kRoot, "Raise", "", "", Command<&RemoteTarget::Raise>, WhenBusy::Allow},
    {kRoot, "Quit", "", "", Command<&RemoteTarget::Quit>, WhenBusy::Refuse},

    {kPlayer, "Next", "", "", Command<&RemoteTarget::Next>, WhenBusy::Refuse},
    {kPlayer, "Previous", "", "", Command<&RemoteTarget::Previous>, WhenBusy::Refuse},
    {kPlayer, "Pause", "", "", Command<&RemoteTarget::Pause>, WhenBusy::Refuse},
    {kPlayer, "PlayPause", "", "", Command<&RemoteTarget::PlayPause>, WhenBusy::Refuse},
    {kPlayer, "Stop", "", "", Command<&RemoteTarget::Stop>, WhenBusy::Refuse},
    {kPlayer, "Play", "", "", Command<&RemoteTarget::Play>, WhenBusy::Refuse},
    {kPlayer, "Seek", "x", R"x(<arg direction="in" name="Offset" type="x"/>)x", Seek, WhenBusy::Refuse},
    {kPlayer, "SetPosition", "ox",
     R"x(<arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/>)x", SetPosition,
     WhenBusy::Refuse},
    {kPlayer, "OpenUri", "s", R"x(<arg direction="in" name="Uri" type="s"/>)x", OpenUri, WhenBusy::Refuse},

    {kLists, "ActivatePlaylist", "o", R"x(<arg direction="in" name="PlaylistId" type="o"/>)x", ActivatePlaylist,
     WhenBusy::Refuse},
    {kLists, "GetPlaylists", "uusb",
     R"x(<arg direction="in" name="Index" type="u"/><arg direction="in" name="MaxCount" type="u"/>)x"
     R"x(<arg direction="in" name="Order" type="s"/><arg direction="in" name="ReverseOrder" type="b"/>)x"
     R"x(<arg direction="out" name="Playlists" type="a(oss)"/>)x",
     GetPlaylists, WhenBusy::Allow},
};

// These rows describe the signals in the introspection XML; adding one here does not send
// anything. Seeked is sent by EmitSeekedIfMoved in the service.
constexpr SignalRow kSignals[] = {
    {kPlayer, "Seeked", R"x(<arg name="Position" type="x"/>)x"},
    {kLists, "PlaylistChanged", R"x(<arg name="Playlist" type="(oss)"/>)x"},
};

}  // namespace

std::span<const MethodRow> Methods() { return kMethods; }
std::span<const SignalRow> Signals() { return kSignals; }

}  // namespace platform::bus
