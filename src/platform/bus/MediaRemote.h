// Remote control of the player over the desktop's session bus (the media
// player interface that media keys, sound menus and command-line clients
// speak). The bus side is ours; the player answers through RemoteTarget in
// plain values and its own commands.
//
// Every call into the target comes on the user-interface thread, between
// messages, never while a modal window runs its own loop: the bus refuses
// what would change the player then, as the keyboard would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class RemotePlayback { Stopped, Paused, Playing };
enum class RemoteLoop { None, Track, Playlist };

// The medium the player holds. serial tells one opening from the next
// (0: nothing is open); location is a path or an address as it was opened.
struct RemoteTrack {
    std::uint64_t serial = 0;
    std::string title;
    std::string location;
    std::int64_t lengthUs = 0;  // 0 when unknown

    bool operator==(const RemoteTrack&) const = default;
};

// What the player shows the bus; compared as a whole to find what changed.
struct RemoteState {
    RemotePlayback playback = RemotePlayback::Stopped;
    RemoteLoop loop = RemoteLoop::None;
    double rate = 1.0;
    double volume = 1.0;  // 0..1, the bus's scale
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    RemoteTrack track;
    std::vector<std::string> playlists;  // titles, in the player's own order
    std::string activePlaylist;          // empty: none is being played

    bool operator==(const RemoteState&) const = default;
};

// The player's side. Commands act as the matching key or menu would.
class RemoteTarget {
public:
    virtual ~RemoteTarget() = default;

    virtual RemoteState State() = 0;
    virtual std::int64_t PositionUs() = 0;

    virtual void Raise() = 0;
    virtual void Quit() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Seeks to an absolute position within the current medium.
    virtual void SetPosition(std::int64_t positionUs) = 0;
    // location: a local path or an address the player can render.
    virtual void OpenLocation(const std::string& location) = 0;
    virtual void SetLoop(RemoteLoop loop) = 0;
    virtual void SetRate(double rate) = 0;
    virtual void SetVolume(double volume) = 0;
    // Plays a title as a group; false when there is no such title.
    virtual bool ActivatePlaylist(const std::string& title) = 0;
};

// How the player presents itself on the bus.
struct RemoteIdentity {
    std::string busName;       // last part of the well-known name, e.g. "pomrel"
    std::string identity;      // the player's name as people read it
    std::string desktopEntry;  // the desktop entry's name without ".desktop"
    std::vector<std::string> mimeTypes;
    std::vector<std::string> uriSchemes;
    double minimumRate = 1.0;
    double maximumRate = 1.0;
};

namespace bus {
class RemoteService;
}

class MediaRemote {
public:
    // Publishes the player on the session bus. Null when there is none (a
    // bare X session, a service without a desktop): the player then runs
    // without remote control, and the log says so once.
    static std::unique_ptr<MediaRemote> Connect(RemoteTarget& target, const RemoteIdentity& identity);
    ~MediaRemote();
    MediaRemote(const MediaRemote&) = delete;
    MediaRemote& operator=(const MediaRemote&) = delete;

    // Tells the bus what changed since the last call: changed properties,
    // and a position that moved other than by playing. The player calls it
    // after each change of its own (idle processing after a message).
    void Refresh();

    // The well-known name it holds on the bus.
    std::string BusName() const;

private:
    explicit MediaRemote(std::unique_ptr<bus::RemoteService> service);
    std::unique_ptr<bus::RemoteService> m_service;
};

}  // namespace platform
