// Platform-internal: the player's object on the session bus. It answers the
// three media player interfaces from two tables (properties, methods), and
// publishes changes when the player asks it to.
#pragma once

#include "platform/bus/MediaRemote.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform::bus {

class RemoteService final : public QDBusVirtualObject {
public:
    RemoteService(QDBusConnection connection, RemoteTarget& target, RemoteIdentity identity);
    ~RemoteService() override;

    // Puts the object on the bus and takes the well-known name (or, while
    // another player holds it, the name with this process's instance
    // suffix); false with the reason in error when that fails.
    bool Publish(QString& error);
    QString BusName() const { return m_busName; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    void Refresh();
    void Send(const QDBusMessage& message) { m_connection.send(message); }

    RemoteTarget& Target() { return m_target; }
    const RemoteIdentity& Identity() const { return m_identity; }
    // The next Refresh reports the position as moved, however far it went.
    void NoteSeek() { m_seekPending = true; }
    // Whether a modal window runs its own loop now: the player takes no
    // command from outside then.
    static bool PlayerBusy();

private:
    bool HandleProperties(const QDBusMessage& message);
    bool HandleMethod(const QDBusMessage& message);
    void ReplyIntrospection(const QDBusMessage& message);
    void EmitChanges(const RemoteState& before, const RemoteState& now);
    void EmitSeekedIfMoved(const RemoteState& before, const RemoteState& now, std::int64_t position,
                           std::chrono::steady_clock::time_point at);

    QDBusConnection m_connection;
    RemoteTarget& m_target;
    RemoteIdentity m_identity;
    QString m_busName;
    bool m_registered = false;

    // What the bus was last told.
    std::optional<RemoteState> m_published;
    std::int64_t m_publishedPosition = 0;
    std::chrono::steady_clock::time_point m_publishedAt;
    bool m_seekPending = false;
};

}  // namespace platform::bus
