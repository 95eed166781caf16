// A private bus daemon for the test program, the player's object on it for
// a stand-in player, and a client connection that calls it and hears its
// signals.
#pragma once

#include "platform/bus/RemoteService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace bus_test {

// Remembers what the bus asked and answers with the state it is given.
class FakePlayer : public platform::RemoteTarget {
public:
    platform::RemoteState state;
    std::int64_t position = 0;
    std::vector<std::string> calls;

    platform::RemoteState State() override { return state; }
    std::int64_t PositionUs() override { return position; }
    void Raise() override { calls.push_back("Raise"); }
    void Quit() override { calls.push_back("Quit"); }
    void Play() override { calls.push_back("Play"); }
    void Pause() override { calls.push_back("Pause"); }
    void PlayPause() override { calls.push_back("PlayPause"); }
    void Stop() override { calls.push_back("Stop"); }
    void Next() override { calls.push_back("Next"); }
    void Previous() override { calls.push_back("Previous"); }
    void SetPosition(std::int64_t us) override { calls.push_back("SetPosition " + std::to_string(us)); }
    void OpenLocation(const std::string& l) override { calls.push_back("Open " + l); }
    void SetLoop(platform::RemoteLoop l) override { calls.push_back("Loop " + std::to_string(static_cast<int>(l))); }
    void SetRate(double r) override { calls.push_back("Rate " + std::to_string(r)); }
    void SetVolume(double v) override { calls.push_back("Volume " + std::to_string(v)); }
    bool ActivatePlaylist(const std::string& t) override {
        calls.push_back("Activate " + t);
        return true;
    }
};

// Collects the signals the player's object sends.
class SignalLog : public QObject {
    Q_OBJECT
public:
    std::vector<QDBusMessage> messages;
public slots:
    void Heard(const QDBusMessage& message) { messages.push_back(message); }
};

class BusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Calls a method of the player's object and waits for the answer.
    QDBusMessage Call(const char* interface, const char* method, const QVariantList& args = {});
    QVariant Get(const char* interface, const char* property);
    QDBusMessage Set(const char* interface, const char* property, const QVariant& value);
    // Lets queued bus traffic arrive.
    void Settle(int ms = 150);

    FakePlayer m_player;
    platform::RemoteIdentity m_identity;
    std::unique_ptr<platform::bus::RemoteService> m_service;
    QDBusConnection m_client{QString()};
    SignalLog m_signals;
    static std::string s_address;
    static int s_daemon;
};

}  // namespace bus_test
