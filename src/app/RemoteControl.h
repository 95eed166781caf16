// The player's answers to remote control from the desktop (media keys, the
// sound menu, command-line clients): the commands the keys give, the play
// cursor of the current title, and the player's state in the bus's terms.
#pragma once

#include "platform/Types.h"
#include "platform/bus/MediaRemote.h"

#include <memory>
#include <string>

class CTavrinApp;
class CTavrinDoc;

class CRemoteControl final : public platform::RemoteTarget {
public:
    explicit CRemoteControl(CTavrinApp& app);
    ~CRemoteControl() override;

    // Offers the player on the session bus; false when there is none.
    BOOL Connect();
    void Disconnect();
    // Tells the bus what changed; the application calls it in idle
    // processing, after each message that may have changed the player.
    void Refresh();

    // The bus's volume (0..1) and the player's attenuation in hundredths of
    // a decibel (-10000..0): the volume is the sound's amplitude, so 0 dB is
    // 1.0, -6 dB about 0.5, and -100 dB (silent) 0.00001.
    static double VolumeFromAttenuation(long attenuation);
    static long AttenuationFromVolume(double volume);

    platform::RemoteState State() override;
    std::int64_t PositionUs() override;
    void Raise() override;
    void Quit() override;
    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Next() override;
    void Previous() override;
    void SetPosition(std::int64_t positionUs) override;
    void OpenLocation(const std::string& location) override;
    void SetLoop(platform::RemoteLoop loop) override;
    void SetRate(double rate) override;
    void SetVolume(double volume) override;
    bool ActivatePlaylist(const std::string& title) override;

private:
    CTavrinDoc* Doc() const;
    bool HasMedium() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    // Opens the entry the play cursor points at; keeps playing only when it
    // was playing.
    void OpenCursorEntry();
    std::string TrackTitle() const;
    void SendCommand(UINT id);

    CTavrinApp& m_app;
    std::unique_ptr<platform::MediaRemote> m_bus;
};
