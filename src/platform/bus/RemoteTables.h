// Platform-internal: the properties, methods and signals of the three media
// player interfaces, one row each. The object's answers, its introspection
// and its change notices all come from these rows.
#pragma once

#include "platform/bus/MediaRemote.h"

#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace platform::bus {

class RemoteService;

// A refusal with the bus's error name and a text for people.
struct Refusal {
    QString name;
    QString text;
};

inline constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr const char* kNotSupported = "org.freedesktop.DBus.Error.NotSupported";
inline constexpr const char* kBusy = "org.pomrel.PlayerXP.Error.Busy";

// Whether a property's changes are announced: as they happen, never (the
// position moves all the time), or not at all because it never changes.
enum class Emits { Changes, Never, Const };

struct PropertyRow {
    const char* interface;
    const char* name;
    const char* signature;
    QVariant (*get)(RemoteService& service, const RemoteState& state);
    // Null for a read-only property.
    std::optional<Refusal> (*set)(RemoteService& service, const QVariant& value);
    Emits emits;
};

class MethodCall {
public:
    MethodCall(RemoteService& service, const QDBusMessage& message) : m_service(service), m_message(message) {}

    RemoteService& Service() { return m_service; }
    RemoteTarget& Target();
    QVariant Arg(int index) const { return m_message.arguments().value(index); }
    // A command answers first and acts after: a message the action shows
    // must not keep the caller waiting.
    void Reply(const QVariantList& values = {});
    void Refuse(const Refusal& refusal);

private:
    RemoteService& m_service;
    const QDBusMessage& m_message;
    bool m_answered = false;
};

enum class WhenBusy { Refuse, Allow };

struct MethodRow {
    const char* interface;
    const char* name;
    const char* inSignature;
    const char* argsXml;  // the arguments as introspection spells them
    void (*call)(MethodCall& call);
    WhenBusy whenBusy;
};

struct SignalRow {
    const char* interface;
    const char* name;
    const char* argsXml;
};

std::span<const PropertyRow> Properties();
std::span<const MethodRow> Methods();
std::span<const SignalRow> Signals();
// The interfaces in the order introspection lists them.
std::span<const char* const> Interfaces();

}  // namespace platform::bus
