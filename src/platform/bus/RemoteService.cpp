/*
 * Answers bus calls for the player on one object path and tells clients when its state changes.
 * Calls enter at handleMessage, are looked up in the method and property tables, and are answered
 * through a MethodCall, which sends at most one answer. Property changes, and methods whose row
 * says so, are refused while a modal window or popup is open, and are followed by Refresh
 * otherwise. Refresh compares a new snapshot with the last published one and sends the signals for
 * what differs. Publish has to succeed before clients can find the player by name.
 */
#include "platform/bus/RemoteService.h"

#include "platform/bus/RemoteTables.h"
#include "platform/bus/RemoteTypes.h"
#include "platform/sys/Log.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QStringList>

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace platform::bus {

namespace {

constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* kUnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
constexpr const char* kUnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
constexpr const char* kPropertyReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";
constexpr const char* kBusyText = "The player has a window open that waits for an answer.";

// Positions read while playing drift by the time between two reads; a jump
// larger than this (beyond what playing explains) is a seek.
constexpr std::int64_t kSeekToleranceUs = 300'000;

bool KnownInterface(const QString& name) {
    const auto names = Interfaces();
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

// Both names must match. Unlike FindMethod, an empty interface finds nothing here, so Get and Set
// need the interface spelled out.
const PropertyRow* FindProperty(const QString& interface, const QString& name) {
    for (const PropertyRow& row : Properties()) {
        if (interface == QLatin1String(row.interface) && name == QLatin1String(row.name)) return &row;
    }
    return nullptr;
}

// An empty interface in a call means "whichever has that member".
const MethodRow* FindMethod(const QString& interface, const QString& name) {
    // With an empty interface the first row of that name wins, so if two interfaces ever shared a
    // method name, table order would decide.
    for (const MethodRow& row : Methods()) {
        if ((interface.isEmpty() || interface == QLatin1String(row.interface)) && name == QLatin1String(row.name)) {
            return &row;
        }
    }
    return nullptr;
}

QString EscapeXml(const char* text) { return QString(text).toHtmlEscaped(); }

// Builds the description from the same tables that serve the calls, so what clients read and what
// is answered stay in step. Argument markup is inserted as it stands; only the property signature
// is escaped.
QString InterfaceXml(const char* interface) {
    QString xml = QStringLiteral("<interface name=\"%1\">").arg(interface);
    for (const MethodRow& m : Methods()) {
        if (QLatin1String(m.interface) == QLatin1String(interface)) {
            xml += QStringLiteral("<method name=\"%1\">%2</method>").arg(m.name, m.argsXml);
        }
    }
    for (const SignalRow& s : Signals()) {
        if (QLatin1String(s.interface) == QLatin1String(interface)) {
            xml += QStringLiteral("<signal name=\"%1\">%2</signal>").arg(s.name, s.argsXml);
        }
    }
    for (const PropertyRow& p : Properties()) {
        if (QLatin1String(p.interface) != QLatin1String(interface)) continue;
        xml += QStringLiteral("<property name=\"%1\" type=\"%2\" access=\"%3\">")
                   .arg(p.name, EscapeXml(p.signature), p.set ? "readwrite" : "read");
        // Without the annotation, readers of the XML assume that changes are signalled with their
        // value, so only the other two kinds need one: "const" for Const and "false" for Never.
        if (p.emits != Emits::Changes) {
            xml += QStringLiteral(
                       "<annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"%1\"/>")
                       .arg(p.emits == Emits::Const ? "const" : "false");
        }
        xml += QStringLiteral("</property>");
    }
    return xml + QStringLiteral("</interface>");
}

}  // namespace

// The first answer counts, and later calls to Reply or Refuse do nothing. The call is marked
// answered even when the client wants no reply, so the rule holds for those calls too.
void MethodCall::Reply(const QVariantList& values) {
    if (m_answered) return;
    m_answered = true;
    if (m_message.isReplyRequired()) m_service.Send(m_message.createReply(values));
}

// Has no effect once Reply was called, so a handler must finish its checks before it replies. The
// refusal is logged even if the client asked for no reply.
void MethodCall::Refuse(const Refusal& refusal) {
    if (m_answered) return;
    m_answered = true;
    LOG_DEBUG("bus", "%s refused: %s", qPrintable(m_message.member()), qPrintable(refusal.text));
    if (m_message.isReplyRequired()) m_service.Send(m_message.createErrorReply(refusal.name, refusal.text));
}

// The target is held by reference and must outlive the service. Nothing reaches the bus until
// Publish is called.
RemoteService::RemoteService(QDBusConnection connection, RemoteTarget& target, RemoteIdentity identity)
    : m_connection(std::move(connection)), m_target(target), m_identity(std::move(identity)) {}

RemoteService::~RemoteService() {
    // The name goes first, so clients do not find a name with no object behind it. The two
    // conditions are separate because Publish can fail after registering the object but before
    // getting a name.
    if (!m_busName.isEmpty()) m_connection.interface()->unregisterService(m_busName);
    if (m_registered) m_connection.unregisterObject(kObjectPath);
}

bool RemoteService::Publish(QString& error) {
    // Qt D-Bus can only send custom structures whose types are registered, so this precedes
    // anything that could carry one.
    RegisterTypes();
    // As a virtual object, the service gets the raw messages in handleMessage instead of having Qt
    // map them to slots. SingleNode limits it to this path, without the paths below it.
    if (!m_connection.registerVirtualObject(kObjectPath, this, QDBusConnection::SingleNode)) {
        error = QStringLiteral("the object %1 could not be registered").arg(kObjectPath);
        return false;
    }
    // Set at once, so that the destructor removes the object even if no name can be had.
    m_registered = true;
    // Take the first snapshot before any client can ask.
    Refresh();

    QDBusConnectionInterface* bus = m_connection.interface();
    // For busName "pomrel" and process id 4321 the names tried are org.mpris.MediaPlayer2.pomrel
    // and then org.mpris.MediaPlayer2.pomrel.instance4321.
    const QString base = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromStdString(m_identity.busName);
    // A second player takes a name of its own instead of queueing for the
    // first one's: clients then see both.
    for (const QString& name : {base, base + QStringLiteral(".instance") + QString::number(::getpid())}) {
        const auto reply = bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
        // A valid reply only says that the bus answered; its value tells whether the name is now
        // ours.
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_busName = name;
            return true;
        }
        // Each attempt overwrites the text, so after two failures the caller sees the reason for
        // the second.
        error = reply.isValid() ? QStringLiteral("the name %1 is taken").arg(name) : reply.error().message();
    }
    return false;
}

bool RemoteService::PlayerBusy() {
    // Dialogs and menus run their own event loops, in which bus calls still arrive. Acting on one
    // there would change the player underneath the code that waits for the dialog or menu to
    // close.
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

bool RemoteService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != QLatin1String(kObjectPath)) {
        // False tells Qt that the message was not handled here. The handlers below return true
        // even for a refusal, since a refusal is an answer too.
        return false;
    }
    const QString interface = message.interface();
    // The standard interfaces are matched by name only. A call to Introspect or Get with an empty
    // interface goes on to HandleMethod and is refused there, as the method table does not hold
    // them.
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        ReplyIntrospection(message);
        return true;
    }
    if (interface == QLatin1String(kPropertiesInterface)) return HandleProperties(message);
    return HandleMethod(message);
}

QString RemoteService::introspect(const QString& path) const {
    // Returns bare interface elements without the enclosing node, which ReplyIntrospection adds.
    if (path != QLatin1String(kObjectPath)) return QString();
    QString xml;
    for (const char* interface : Interfaces()) xml += InterfaceXml(interface);
    return xml;
}

void RemoteService::ReplyIntrospection(const QDBusMessage& message) {
    // The two standard interfaces are written out by hand because they are answered in code and
    // have no rows in the tables.
    const QString xml =
        QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>"
            "<interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\">"
            "<arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method></interface>"
            "<interface name=\"org.freedesktop.DBus.Properties\">"
            "<method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
            "direction=\"out\"/></method>"
            "<method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>"
            "<method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
            "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
            "direction=\"in\"/></method>"
            "<signal name=\"PropertiesChanged\"><arg name=\"interface_name\" type=\"s\"/>"
            "<arg name=\"changed_properties\" type=\"a{sv}\"/><arg name=\"invalidated_properties\" "
            "type=\"as\"/></signal></interface>") +
        introspect(message.path()) + QStringLiteral("</node>");
    m_connection.send(message.createReply(xml));
}

bool RemoteService::HandleProperties(const QDBusMessage& message) {
    MethodCall call(*this, message);
    const QString member = message.member();
    const QString interface = call.Arg(0).toString();
    const QString signature = message.signature();

    if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
        if (!KnownInterface(interface)) {
            call.Refuse({kUnknownInterface, QStringLiteral("No interface %1 here.").arg(interface)});
            return true;
        }
        // One snapshot serves all rows, so the values agree with each other. Position is the
        // exception, as its getter asks the player itself.
        const RemoteState state = m_target.State();
        QVariantMap values;
        for (const PropertyRow& row : Properties()) {
            if (interface == QLatin1String(row.interface)) values.insert(row.name, row.get(*this, state));
        }
        // The braces make the map the single argument of the reply.
        call.Reply({values});
        return true;
    }

    // The lookup runs before the member is known to be Get or Set, so row may be null; both
    // branches test it before use.
    const PropertyRow* row = FindProperty(interface, call.Arg(1).toString());
    if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
        if (!row) {
            call.Refuse({kUnknownProperty, QStringLiteral("No property %1 here.").arg(call.Arg(1).toString())});
            return true;
        }
        // Get is declared to return a variant, so the value is wrapped; unwrapped, a rate would go
        // out as "d" instead of "v".
        call.Reply({QVariant::fromValue(QDBusVariant(row->get(*this, m_target.State())))});
        return true;
    }
    if (member == QLatin1String("Set") && signature == QLatin1String("ssv")) {
        // The checks run from the most basic error to the most specific. The last condition calls
        // the setter itself, so the player has already changed when the final branch replies.
        // Commands reply before they act, but here only the setter can tell whether the value is
        // acceptable.
        if (!row) {
            call.Refuse({kUnknownProperty, QStringLiteral("No property %1 here.").arg(call.Arg(1).toString())});
        } else if (!row->set) {
            call.Refuse({kPropertyReadOnly, QStringLiteral("%1 is read-only.").arg(row->name)});
        } else if (PlayerBusy()) {
            call.Refuse({kBusy, kBusyText});
        } else if (const std::optional<Refusal> refusal = row->set(*this, call.Arg(2).value<QDBusVariant>().variant())) {
            call.Refuse(*refusal);
        } else {
            call.Reply();
            // Clients hear of the change right after the reply instead of at the player's next own
            // Refresh.
            Refresh();
        }
        return true;
    }
    // Also reached by a known member with the wrong arguments: Get with a single string is refused
    // as "No method Get(s) here."
    call.Refuse({kUnknownMethod, QStringLiteral("No method %1(%2) here.").arg(member, signature)});
    return true;
}

bool RemoteService::HandleMethod(const QDBusMessage& message) {
    MethodCall call(*this, message);
    const MethodRow* row = FindMethod(message.interface(), message.member());
    // Signatures must match exactly, without conversion: Seek takes "x", so a call with a 32-bit
    // "i" is refused. This is what lets the handlers read their arguments unchecked.
    if (!row || message.signature() != QLatin1String(row->inSignature)) {
        call.Refuse({kUnknownMethod, QStringLiteral("No method %1(%2) here.").arg(message.member(), message.signature())});
        return true;
    }
    if (row->whenBusy == WhenBusy::Refuse && PlayerBusy()) {
        call.Refuse({kBusy, kBusyText});
        return true;
    }
    LOG_DEBUG("bus", "%s.%s", row->interface, row->name);
    row->call(call);
    // Answers for a handler that returned without doing so, and does nothing after one that
    // replied or refused.
    call.Reply();
    // Methods allowed while the player is busy are treated as leaving its state alone, so they
    // need no comparison.
    if (row->whenBusy == WhenBusy::Refuse) Refresh();
    return true;
}

void RemoteService::Refresh() {
    const RemoteState now = m_target.State();
    const std::int64_t position = m_target.PositionUs();
    const auto at = std::chrono::steady_clock::now();
    // The first call, made by Publish, only stores the snapshot to compare with later and sends
    // nothing.
    if (m_published) {
        EmitChanges(*m_published, now);
        EmitSeekedIfMoved(*m_published, now, position, at);
    }
    // Stored whether or not anything was sent, so each comparison covers just the time since the
    // last Refresh and small drifts do not add up to a seek. Clearing m_seekPending limits a noted
    // seek to one announcement.
    m_published = now;
    m_publishedPosition = position;
    m_publishedAt = at;
    m_seekPending = false;
}

void RemoteService::EmitChanges(const RemoteState& before, const RemoteState& now) {
    if (before == now) return;
    for (const char* interface : Interfaces()) {
        QVariantMap changed;
        for (const PropertyRow& row : Properties()) {
            if (row.emits != Emits::Changes || QLatin1String(row.interface) != QLatin1String(interface)) continue;
            // The same getter is run on both snapshots, so clients are told of a change exactly
            // when the value they would read differs.
            QVariant value = row.get(*this, now);
            if (value != row.get(*this, before)) changed.insert(row.name, std::move(value));
        }
        // Some changes show in no property, such as playlists reordered while their number stays
        // the same; they send nothing.
        if (changed.isEmpty()) continue;
        LOG_DEBUG("bus", "changed: %s", qPrintable(QStringList(changed.keys()).join(' ')));
        QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface, "PropertiesChanged");
        // The last list would name properties whose new value is not given. It stays empty because
        // every changed property is sent with its value.
        signal << QString(interface) << changed << QStringList();
        m_connection.send(signal);
    }
}

void RemoteService::EmitSeekedIfMoved(const RemoteState& before, const RemoteState& now, std::int64_t position,
                                      std::chrono::steady_clock::time_point at) {
    // A new medium is announced by its metadata, not as a seek.
    if (now.track.serial == 0 || now.track.serial != before.track.serial) return;
    // A seek a client asked for is announced whatever its size; the estimate below is for jumps
    // made in the player itself.
    bool moved = m_seekPending;
    if (!moved) {
        // Playback may have started, stopped or changed speed between the two reads. Counting it
        // as playing if either snapshot says so, at the higher rate, errs towards no false seek.
        const bool playing = before.playback == RemotePlayback::Playing || now.playback == RemotePlayback::Playing;
        // m_publishedAt is still the time of the previous Refresh here, because Refresh updates it
        // only after this call. The steady clock keeps changes of the system time from looking
        // like jumps.
        const double elapsedUs = std::chrono::duration<double, std::micro>(at - m_publishedAt).count();
        const double played = playing ? elapsedUs * std::max(before.rate, now.rate) : 0.0;
        // With 10,000,000 published, 2 s passed and a rate of 1.0, played is 2,000,000, so
        // positions from 9,700,000 to 12,300,000 are normal and 12,400,000 is a seek. When paused,
        // the upper limit is 10,300,000. The lower limit leaves out the time played, so playback
        // that stalls is not taken for a seek back.
        moved = position < m_publishedPosition - kSeekToleranceUs ||
                static_cast<double>(position) > static_cast<double>(m_publishedPosition + kSeekToleranceUs) + played;
    }
    if (!moved) return;
    LOG_DEBUG("bus", "seeked to %.3f s", static_cast<double>(position) / 1e6);
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPlayerInterface, "Seeked");
    // A negative reading is sent as 0, as the Position property would report it.
    signal << QVariant::fromValue(static_cast<qlonglong>(std::max<std::int64_t>(0, position)));
    m_connection.send(signal);
}

}  // namespace platform::bus
