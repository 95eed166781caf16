// Platform-internal: the values of the media player interface as they travel
// on the bus, and the names (object paths, addresses) built from the player's
// own values.
#pragma once

#include "platform/bus/MediaRemote.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>

namespace platform::bus {

inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
inline constexpr const char* kPlaylistsInterface = "org.mpris.MediaPlayer2.Playlists";
inline constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";

// One playlist as the Playlists interface lists it: (oss).
struct Playlist {
    QDBusObjectPath id;
    QString name;
    QString icon;
    bool operator==(const Playlist&) const = default;
};
using PlaylistList = QList<Playlist>;

// The active playlist: (b(oss)), valid false when none plays.
struct MaybePlaylist {
    bool valid = false;
    Playlist playlist;
    bool operator==(const MaybePlaylist&) const = default;
};

QDBusArgument& operator<<(QDBusArgument& arg, const Playlist& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, Playlist& p);
QDBusArgument& operator<<(QDBusArgument& arg, const MaybePlaylist& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, MaybePlaylist& p);

// Makes the types above known to the bus marshalling (once).
void RegisterTypes();

// A track's id: an object path that names one opening of a medium.
QDBusObjectPath TrackId(std::uint64_t serial);
// A title's id: its bytes spelled in hex, so that any title (spaces,
// slashes, any encoding) makes a valid path and reads back unchanged.
QDBusObjectPath PlaylistId(const std::string& title);
std::optional<std::string> TitleFromPlaylistId(const QString& path);
Playlist MakePlaylist(const std::string& title);

// The address of a location: a file URL for a local path, the address
// itself otherwise.
QString UrlOfLocation(const std::string& location);
// What the player opens for an address from the bus: a local path for a
// file URL, the address for an allowed scheme; nothing for anything else.
std::optional<std::string> LocationOfUri(const QString& uri, const std::vector<std::string>& schemes);

QVariantMap Metadata(const RemoteTrack& track);

const char* PlaybackName(RemotePlayback playback);
const char* LoopName(RemoteLoop loop);
std::optional<RemoteLoop> LoopFromName(const QString& name);

}  // namespace platform::bus

Q_DECLARE_METATYPE(platform::bus::Playlist)
Q_DECLARE_METATYPE(platform::bus::PlaylistList)
Q_DECLARE_METATYPE(platform::bus::MaybePlaylist)
