/*
 * Converts the player's values to and from the forms they take on the bus: marshalled structures,
 * object paths, URLs and the words for playback and loop states. The stream operators serve QtDBus
 * once RegisterTypes has run. PlaylistId and TitleFromPlaylistId undo each other over one shared
 * prefix. UrlOfLocation sends locations out, and LocationOfUri filters those that come in.
 */
#include "platform/bus/RemoteTypes.h"

#include "platform/sys/NativeNames.h"

#include <QDBusMetaType>
#include <QUrl>

#include <algorithm>

namespace platform::bus {

namespace {
constexpr const char* kTrackPrefix = "/org/pomrel/PlayerXP/track/";
constexpr const char* kPlaylistPrefix = "/org/pomrel/PlayerXP/playlist/t";
}  // namespace

// The field order gives the wire signature (oss), so it must match the reading operator below.
QDBusArgument& operator<<(QDBusArgument& arg, const Playlist& p) {
    arg.beginStructure();
    arg << p.id << p.name << p.icon;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, Playlist& p) {
    arg.beginStructure();
    arg >> p.id >> p.name >> p.icon;
    arg.endStructure();
    return arg;
}

// The nested playlist is written even when valid is false, because the signature (b(oss)) is
// fixed.
QDBusArgument& operator<<(QDBusArgument& arg, const MaybePlaylist& p) {
    arg.beginStructure();
    arg << p.valid << p.playlist;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MaybePlaylist& p) {
    arg.beginStructure();
    arg >> p.valid >> p.playlist;
    arg.endStructure();
    return arg;
}

// The static's initialiser runs once, even with concurrent callers, so calling this repeatedly is
// harmless.
void RegisterTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<Playlist>();
        qDBusRegisterMetaType<PlaylistList>();
        qDBusRegisterMetaType<MaybePlaylist>();
        return true;
    }();
    (void)registered;
}

QDBusObjectPath TrackId(std::uint64_t serial) {
    return QDBusObjectPath(QString(kTrackPrefix) + QString::number(serial));
}

// Works on the raw bytes with an explicit size: the title "AB" becomes the prefix followed by
// 4142.
QDBusObjectPath PlaylistId(const std::string& title) {
    const QByteArray bytes(title.data(), static_cast<qsizetype>(title.size()));
    // The leading letter keeps the element non-empty for any title.
    return QDBusObjectPath(QString(kPlaylistPrefix) + QString::fromLatin1(bytes.toHex()));
}

std::optional<std::string> TitleFromPlaylistId(const QString& path) {
    if (!path.startsWith(kPlaylistPrefix)) return std::nullopt;
    const QString hex = path.mid(static_cast<qsizetype>(std::char_traits<char>::length(kPlaylistPrefix)));
    // QByteArray::fromHex skips characters that are not hex, so malformed text has to be refused
    // beforehand. Letters must be lower case, as toHex writes them. The bare prefix passes and
    // gives an empty title.
    if (hex.size() % 2 != 0 ||
        !std::all_of(hex.begin(), hex.end(), [](QChar c) { return c.isDigit() || (c >= 'a' && c <= 'f'); })) {
        return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Decoding replaces bytes that are not UTF-8, so the name is for display; the id is what keeps the
// title exactly.
Playlist MakePlaylist(const std::string& title) {
    return Playlist{PlaylistId(title), QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), QString()};
}

QString UrlOfLocation(const std::string& location) {
    // Text containing "://" counts as an address already and is passed on without re-encoding.
    if (location.find("://") != std::string::npos) {
        return QString::fromUtf8(location.data(), static_cast<qsizetype>(location.size()));
    }
    return platform::UrlFromNative(location).toString(QUrl::FullyEncoded);
}

std::optional<std::string> LocationOfUri(const QString& uri, const std::vector<std::string>& schemes) {
    // Strict mode rejects malformed text instead of repairing it, and a URL without a scheme
    // counts as relative.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    const std::string scheme = url.scheme().toLower().toStdString();
    // This applies to file URLs too: "file" must be in the list, and entries must be lower case to
    // match.
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) return std::nullopt;
    if (scheme == "file") {
        // Only this machine's files: a file URL naming another host is not one.
        const QString host = url.host();
        if (!host.isEmpty() && host != QLatin1String("localhost")) return std::nullopt;
        // The name's own bytes: one that is not UTF-8 arrives escaped.
        QUrl local(url);
        local.setHost(QString());
        std::string path = platform::NativeFromUrl(local);
        if (path.empty()) return std::nullopt;
        return path;
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

QVariantMap Metadata(const RemoteTrack& track) {
    QVariantMap map;
    // Serial 0 yields an empty map, without even a track id.
    if (track.serial == 0) return map;
    map.insert("mpris:trackid", QVariant::fromValue(TrackId(track.serial)));
    // A length of zero or less is left out rather than published. The cast makes it a signed
    // 64-bit value on the bus.
    if (track.lengthUs > 0) map.insert("mpris:length", QVariant::fromValue(static_cast<qlonglong>(track.lengthUs)));
    map.insert("xesam:title", QString::fromStdString(track.title));
    map.insert("xesam:url", UrlOfLocation(track.location));
    return map;
}

const char* PlaybackName(RemotePlayback playback) {
    switch (playback) {
    case RemotePlayback::Playing: return "Playing";
    case RemotePlayback::Paused: return "Paused";
    // Leaves the switch to share the final return, which also covers values outside the enum.
    case RemotePlayback::Stopped: break;
    }
    return "Stopped";
}

namespace {
struct LoopRow {
    RemoteLoop loop;
    const char* name;
};
constexpr LoopRow kLoops[] = {
    {RemoteLoop::None, "None"},
    {RemoteLoop::Track, "Track"},
    {RemoteLoop::Playlist, "Playlist"},
};
}  // namespace

const char* LoopName(RemoteLoop loop) {
    for (const LoopRow& row : kLoops) {
        if (row.loop == loop) return row.name;
    }
    return "None";
}

// The match is exact and case-sensitive: "Track" is found, "track" gives nullopt.
std::optional<RemoteLoop> LoopFromName(const QString& name) {
    for (const LoopRow& row : kLoops) {
        if (name == QLatin1String(row.name)) return row.loop;
    }
    return std::nullopt;
}

}  // namespace platform::bus
