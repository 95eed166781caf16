/*
 * Starts a private D-Bus daemon for each test suite and, for each test, publishes the player's
 * object on one connection while a second connection acts as the client. The suite set-up leaves
 * the daemon's address and process id in statics, which the tests' set-up and the suite's
 * tear-down read. Service and client share one thread, so a call is sent without blocking and
 * events are run until its answer is in. Signals reach the log in the same way, while events run.
 */
#include "BusFixture.h"

#include "platform/bus/RemoteTypes.h"

#include <QApplication>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

namespace bus_test {

std::string BusTest::s_address;
int BusTest::s_daemon = 0;

namespace {
int g_connection = 0;
}

void BusTest::SetUpTestSuite() {
    // QApplication keeps references to argc and argv, so they must outlive this function.
    static int argc = 1;
    static char name[] = "bus-tests";
    static char* argv[] = {name, nullptr};
    // Suites derived from BusTest run this set-up again, but a process can hold just one
    // application object.
    if (!qApp) new QApplication(argc, argv);
    // Its own daemon: the tests never meet the desktop's bus.
    FILE* out = popen("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
    ASSERT_NE(out, nullptr);
    char address[512] = {};
    int pid = 0;
    // The address is read as the first line and the process id as the number after it; both must
    // be there.
    const bool read = std::fgets(address, sizeof address, out) && std::fscanf(out, "%d", &pid) == 1;
    // With --fork the started process ends once the daemon is in the background, so closing the
    // pipe doesn't wait for the daemon.
    pclose(out);
    ASSERT_TRUE(read) << "dbus-daemon did not start";
    // fgets keeps the line's newline, which isn't part of the address.
    s_address = address;
    while (!s_address.empty() && (s_address.back() == '\n' || s_address.back() == '\r')) s_address.pop_back();
    s_daemon = pid;
}

void BusTest::TearDownTestSuite() {
    // The test for a positive id matters: kill() with 0 would signal the test program's own
    // process group.
    if (s_daemon > 0) ::kill(s_daemon, SIGTERM);
    s_daemon = 0;
}

void BusTest::SetUp() {
    ASSERT_FALSE(s_address.empty());
    m_identity.busName = "pomreltest";
    m_identity.identity = "Pomrel Player XP";
    m_identity.desktopEntry = "pomrel-player-xp";
    m_identity.mimeTypes = {"video/mpeg"};
    m_identity.uriSchemes = {"file", "http"};
    m_identity.minimumRate = 0.0333333333;
    m_identity.maximumRate = 200;
    m_player.state.playlists = {"Zeta", "alpha", "Mid"};

    // Qt hands back an existing connection when a name is used again, so each test numbers its own
    // pair.
    const QString n = QString::number(++g_connection);
    QDBusConnection server = QDBusConnection::connectToBus(QString::fromStdString(s_address), "server" + n);
    ASSERT_TRUE(server.isConnected());
    m_service = std::make_unique<platform::bus::RemoteService>(server, m_player, m_identity);
    QString error;
    ASSERT_TRUE(m_service->Publish(error)) << error.toStdString();
    m_client = QDBusConnection::connectToBus(QString::fromStdString(s_address), "client" + n);
    ASSERT_TRUE(m_client.isConnected());
    for (const char* member : {"PropertiesChanged", "Seeked"}) {
        // The empty interface matches any: the two signals come from different interfaces.
        m_client.connect(m_service->BusName(), platform::bus::kObjectPath, QString(), member, &m_signals,
                         SLOT(Heard(QDBusMessage)));
    }
    Settle(50);
}

void BusTest::TearDown() {
    // The service goes while its connection is still open. g_connection still holds the number
    // this test's set-up took.
    m_service.reset();
    const QString n = QString::number(g_connection);
    QDBusConnection::disconnectFromBus("client" + n);
    QDBusConnection::disconnectFromBus("server" + n);
}

QDBusMessage BusTest::Call(const char* interface, const char* method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(m_service->BusName(), platform::bus::kObjectPath, interface, method);
    m.setArguments(args);
    // The object answers on this thread: wait for the answer while letting
    // events run.
    QDBusPendingCall pending = m_client.asyncCall(m, 5000);
    // The call gives up by itself after 5000 ms with an error reply, so the 6000 ms limit is a
    // backstop.
    QElapsedTimer t;
    t.start();
    while (!pending.isFinished() && t.elapsed() < 6000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending.reply();
}

QVariant BusTest::Get(const char* interface, const char* property) {
    const QDBusMessage reply = Call(platform::bus::kPropertiesInterface, "Get", {interface, property});
    // A refused read gives an invalid QVariant, which callers can tell by isValid().
    if (reply.type() != QDBusMessage::ReplyMessage) return QVariant();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QDBusMessage BusTest::Set(const char* interface, const char* property, const QVariant& value) {
    return Call(platform::bus::kPropertiesInterface, "Set",
                {interface, property, QVariant::fromValue(QDBusVariant(value))});
}

void BusTest::Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace bus_test
