// The media player interface as a client meets it: what each call asks of
// the player, what is refused and how, and what the object announces.
#include "BusFixture.h"

#include "platform/bus/RemoteTables.h"
#include "platform/bus/RemoteTypes.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDialog>

#include <limits>

using namespace platform::bus;
using bus_test::BusTest;
using platform::RemotePlayback;

namespace {

// The MPRIS interface names. Calls, property access and the expected signals below all use them,
// so a wrong letter here would turn the command tests into errors.
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kLists = "org.mpris.MediaPlayer2.Playlists";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";

// What a changed-properties signal said: interface and changed names.
std::pair<QString, QStringList> Changed(const QDBusMessage& m) {
    // The signal carries the interface name, then a map of changed values. The nested map can
    // arrive still packed as a D-Bus argument, which qdbus_cast unpacks. QVariantMap keeps its
    // keys sorted, so expected names must be listed alphabetically.
    const QVariantMap changed = qdbus_cast<QVariantMap>(m.arguments().value(1));
    return {m.arguments().value(0).toString(), changed.keys()};
}

}  // namespace

// Three refreshes give two signals: one for the volume, none for the repeat, and one for the
// playlists. Two changes on the same interface in one refresh share a signal.
TEST_F(BusTest, AnnouncesWhatChangedAndNothingElse) {
    m_player.state.volume = 0.5;
    m_service->Refresh();
    m_service->Refresh();  // nothing new
    m_player.state.playlists.push_back("New");
    m_player.state.activePlaylist = "New";
    m_service->Refresh();
    // Signals come back through the daemon to the client connection, so the log is complete only
    // after the queue has been served.
    Settle();
    ASSERT_EQ(m_signals.messages.size(), 2u);
    EXPECT_EQ(Changed(m_signals.messages[0]), (std::pair<QString, QStringList>{kPlayer, {"Volume"}}));
    EXPECT_EQ(qdbus_cast<QVariantMap>(m_signals.messages[0].arguments().value(1)).value("Volume").toDouble(), 0.5);
    EXPECT_EQ(Changed(m_signals.messages[1]),
              (std::pair<QString, QStringList>{kLists, {"ActivePlaylist", "PlaylistCount"}}));
}

// A position is judged against the time that has passed. From 1 s to 1.2 s after about 200 ms is
// ordinary playing, while 30 s straight afterwards is a jump and sends Seeked with the new
// position. The drop to 0 comes with a new track serial and sends none.
TEST_F(BusTest, SeekedOnlyWhenThePositionMovesOtherThanByPlaying) {
    m_player.state.playback = RemotePlayback::Playing;
    m_player.state.track = {7, "clip", "/tmp/clip.mpg", 60'000'000};
    m_player.position = 1'000'000;
    m_service->Refresh();
    // Real time has to pass here: the next position is 200,000 us further on, and without this
    // wait it would itself look like a jump.
    Settle(200);
    m_player.position = 1'200'000;  // played on
    m_service->Refresh();
    m_player.position = 30'000'000;  // jumped
    m_service->Refresh();
    m_player.position = 0;
    m_player.state.track.serial = 8;  // another medium: its metadata says so
    m_service->Refresh();
    Settle();
    std::vector<qlonglong> seeks;
    for (const QDBusMessage& m : m_signals.messages) {
        // The log holds every signal heard, property changes included, so the member name picks
        // out the seeks.
        if (m.member() == "Seeked") seeks.push_back(m.arguments().value(0).toLongLong());
    }
    EXPECT_EQ(seeks, std::vector<qlonglong>{30'000'000});
}

// One call and what it must ask of the player. An empty calls list means the call is answered
// normally but ignored, which differs from the refusals further down.
struct CommandCase {
    const char* name;
    const char* interface;
    const char* method;
    QVariantList args;
    std::vector<std::string> calls;
};

class Commands : public BusTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, AskThePlayer) {
    const CommandCase& c = GetParam();
    // The table relies on these numbers: track serial 3, 10 s long, now at 1 s. Seeking by 2 s
    // gives 3000000, by -5 s stops at 0, and by 20 s passes the end and becomes Next, for which
    // canGoNext is set.
    m_player.state.canSeek = true;
    m_player.state.canGoNext = true;
    m_player.state.track = {3, "clip", "/tmp/clip.mpg", 10'000'000};
    m_player.position = 1'000'000;
    const QDBusMessage reply = Call(c.interface, c.method, c.args);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(m_player.calls, c.calls);
}

// SetPosition must name the current track: TrackId(3) matches the serial, while TrackId(2) is
// stale and does nothing. A position of 11 s in a 10 s track is ignored as well, where Seek would
// go on to Next. For the furthest offset, 1,000,000 plus the largest 64-bit value would overflow
// if simply added. In file addresses %E9 must come out as the single byte E9, not as a UTF-8 pair.
INSTANTIATE_TEST_SUITE_P(
    Bus, Commands,
    ::testing::Values(
        CommandCase{"Play", kPlayer, "Play", {}, {"Play"}},
        CommandCase{"PlayPause", kPlayer, "PlayPause", {}, {"PlayPause"}},
        CommandCase{"Quit", kRoot, "Quit", {}, {"Quit"}},
        CommandCase{"SeekOn", kPlayer, "Seek", {QVariant::fromValue(qlonglong(2'000'000))}, {"SetPosition 3000000"}},
        CommandCase{"SeekBeforeStart", kPlayer, "Seek", {QVariant::fromValue(qlonglong(-5'000'000))}, {"SetPosition 0"}},
        CommandCase{"SeekPastEnd", kPlayer, "Seek", {QVariant::fromValue(qlonglong(20'000'000))}, {"Next"}},
        // Offsets at the ends of the type must not wrap round to the start.
        CommandCase{"SeekFurthestOn", kPlayer, "Seek", {QVariant::fromValue(std::numeric_limits<qlonglong>::max())},
                    {"Next"}},
        CommandCase{"SeekFurthestBack", kPlayer, "Seek", {QVariant::fromValue(std::numeric_limits<qlonglong>::min())},
                    {"SetPosition 0"}},
        CommandCase{"SetPosition", kPlayer, "SetPosition",
                    {QVariant::fromValue(TrackId(3)), QVariant::fromValue(qlonglong(4'000'000))}, {"SetPosition 4000000"}},
        CommandCase{"SetPositionStale", kPlayer, "SetPosition",
                    {QVariant::fromValue(TrackId(2)), QVariant::fromValue(qlonglong(4'000'000))}, {}},
        CommandCase{"SetPositionPastEnd", kPlayer, "SetPosition",
                    {QVariant::fromValue(TrackId(3)), QVariant::fromValue(qlonglong(11'000'000))}, {}},
        CommandCase{"OpenFileUri", kPlayer, "OpenUri", {QString("file:///tmp/a%20b.mpg")}, {"Open /tmp/a b.mpg"}},
        CommandCase{"OpenNameNotUtf8", kPlayer, "OpenUri", {QString("file:///tmp/caf%E9.mpg")}, {"Open /tmp/caf\xe9.mpg"}},
        CommandCase{"OpenLocalhostFile", kPlayer, "OpenUri", {QString("file://localhost/tmp/a.mpg")}, {"Open /tmp/a.mpg"}},
        CommandCase{"OpenAddress", kPlayer, "OpenUri", {QString("http://127.0.0.1:9/x.mpg")},
                    {"Open http://127.0.0.1:9/x.mpg"}},
        CommandCase{"Activate", kLists, "ActivatePlaylist", {QVariant::fromValue(PlaylistId("Mid"))}, {"Activate Mid"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A property of the player interface, the value a client writes, and the resulting calls.
struct SetCase {
    const char* name;
    const char* property;
    QVariant value;
    std::vector<std::string> calls;
};

class Settings : public BusTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(Settings, AskThePlayer) {
    const SetCase& c = GetParam();
    const QDBusMessage reply = Set(kPlayer, c.property, c.value);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(m_player.calls, c.calls);
}

// The expected text follows FakePlayer: "Loop 1" is the numeric value of the RemoteLoop
// enumerator, so reordering that enum changes it, and std::to_string gives doubles six decimals.
// Values out of range are clamped and still accepted: 1000 becomes 200 and -1 becomes 0. A rate of
// 0 arrives as Pause, not as a rate.
INSTANTIATE_TEST_SUITE_P(
    Bus, Settings,
    ::testing::Values(SetCase{"LoopTrack", "LoopStatus", QString("Track"), {"Loop 1"}},
                      SetCase{"RateZeroPauses", "Rate", 0.0, {"Pause"}},
                      SetCase{"RateAboveRange", "Rate", 1000.0, {"Rate 200.000000"}},
                      SetCase{"VolumeBelowZero", "Volume", -1.0, {"Volume 0.000000"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A call that must fail, with the D-Bus error name the client should receive.
struct RefusalCase {
    const char* name;
    const char* interface;
    const char* method;
    QVariantList args;
    const char* error;
};

class Refusals : public BusTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, AnswerAnErrorAndLeaveThePlayerAlone) {
    const RefusalCase& c = GetParam();
    const QDBusMessage reply = Call(c.interface, c.method, c.args);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName().toStdString(), c.error);
    // An error reply alone is not enough; the request must not have reached the player before it
    // was refused.
    EXPECT_TRUE(m_player.calls.empty());
}


// Property writes go through the standard Set method here, so each value is wrapped in a
// QDBusVariant as its signature demands. The error depends on where the mismatch lies: text given
// to Seek fits no method signature and is an unknown method, whereas text given to Volume passes
// as a variant and is an invalid argument.
INSTANTIATE_TEST_SUITE_P(
    Bus, Refusals,
    ::testing::Values(
        RefusalCase{"UnknownPlaylist", kLists, "ActivatePlaylist",
                    {QVariant::fromValue(PlaylistId("Nowhere"))}, kInvalidArgs},
        RefusalCase{"ForeignPlaylistPath", kLists, "ActivatePlaylist",
                    {QVariant::fromValue(QDBusObjectPath("/org/other/x"))}, kInvalidArgs},
        RefusalCase{"DeviceUri", kPlayer, "OpenUri", {QString("fd://0")}, kNotSupported},
        RefusalCase{"OtherHostsFile", kPlayer, "OpenUri", {QString("file://elsewhere/tmp/a.mpg")}, kNotSupported},
        RefusalCase{"NotAnUri", kPlayer, "OpenUri", {QString("clip.mpg")}, kNotSupported},
        RefusalCase{"WrongArguments", kPlayer, "Seek", {QString("far")}, "org.freedesktop.DBus.Error.UnknownMethod"},
        RefusalCase{"UnknownOrdering", kLists, "GetPlaylists", {0u, 10u, QString("ByColour"), false}, kInvalidArgs},
        RefusalCase{"ReadOnly", kPropertiesInterface, "Set",
                    {kRoot, "Identity", QVariant::fromValue(QDBusVariant(QString("x")))},
                    "org.freedesktop.DBus.Error.PropertyReadOnly"},
        RefusalCase{"BadLoop", kPropertiesInterface, "Set",
                    {kPlayer, "LoopStatus", QVariant::fromValue(QDBusVariant(QString("Sometimes")))}, kInvalidArgs},
        RefusalCase{"VolumeAsText", kPropertiesInterface, "Set",
                    {kPlayer, "Volume", QVariant::fromValue(QDBusVariant(QString("loud")))}, kInvalidArgs},
        RefusalCase{"UnknownProperty", kPropertiesInterface, "Get", {kPlayer, "Shuffle"},
                    "org.freedesktop.DBus.Error.UnknownProperty"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(BusTest, WhileAModalWindowIsUpOnlyRaiseIsTaken) {
    QDialog dialog;
    dialog.setModal(true);
    // show() returns at once, unlike exec(), so the test can go on making calls while the dialog
    // is modal.
    dialog.show();
    EXPECT_EQ(Call(kPlayer, "Play").errorName().toStdString(), kBusy);
    EXPECT_EQ(Set(kPlayer, "Volume", 0.2).errorName().toStdString(), kBusy);
    EXPECT_EQ(Call(kRoot, "Raise").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Get(kPlayer, "CanPlay").isValid(), true);  // reading is fine
    // Checked before the dialog is hidden, because the Play accepted afterwards is recorded too.
    EXPECT_EQ(m_player.calls, std::vector<std::string>{"Raise"});
    dialog.hide();
    EXPECT_EQ(Call(kPlayer, "Play").type(), QDBusMessage::ReplyMessage);
}

TEST_F(BusTest, PlaylistsInEitherOrderAndByPages) {
    // Asks for at most count names starting at index and keeps the order of the reply, so ordering
    // and paging can both be compared.
    auto names = [this](uint index, uint count, const char* order, bool reverse) {
        const QDBusMessage reply = Call(kLists, "GetPlaylists", {index, count, QString(order), reverse});
        std::vector<std::string> out;
        for (const Playlist& p : qdbus_cast<PlaylistList>(reply.arguments().value(0))) out.push_back(p.name.toStdString());
        return out;
    };
    EXPECT_EQ(names(0, 10, "UserDefined", false), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
    // Upper case sorts before lower case, so "alpha" comes last although it would lead in a
    // dictionary.
    EXPECT_EQ(names(0, 10, "Alphabetical", false), (std::vector<std::string>{"Mid", "Zeta", "alpha"}));
    EXPECT_EQ(names(0, 10, "Alphabetical", true), (std::vector<std::string>{"alpha", "Zeta", "Mid"}));
    // Index 1 with a count of 1 is the second name alone. An index of 5, past the three lists,
    // gives an empty page and not an error.
    EXPECT_EQ(names(1, 1, "UserDefined", false), (std::vector<std::string>{"alpha"}));
    EXPECT_TRUE(names(5, 10, "UserDefined", false).empty());
}

// D-Bus object paths allow only ASCII letters, digits, underscores and slashes, so a title has to
// be encoded to fit. Spaces, slashes, dots and bytes that are not UTF-8 must all come back
// unchanged.
TEST(PlaylistIds, AnyTitleMakesAPathAndReadsBack) {
    for (const std::string& title : {std::string("Default Files"), std::string("a/b c.d"), std::string("\xff\xfe\x01"),
                                    std::string("x")}) {
        const QDBusObjectPath id = PlaylistId(title);
        EXPECT_FALSE(id.path().isEmpty());
        EXPECT_EQ(TitleFromPlaylistId(id.path()), title);
    }
    // Paths that no title produces must give no value, even when they begin like a playlist's
    // path, so a client's invented path is not taken for a title.
    for (const char* garbage : {"/org/pomrel/PlayerXP/playlist/tzz", "/org/pomrel/PlayerXP/playlist/t4", "/"}) {
        EXPECT_FALSE(TitleFromPlaylistId(garbage).has_value()) << garbage;
    }
}

TEST_F(BusTest, ASecondPlayerTakesANameOfItsOwn) {
    bus_test::FakePlayer other;
    // A separate connection to the same daemon stands for another process. The fixture's service
    // already holds the plain name, so the second must publish under that name with an ".instance"
    // suffix.
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(s_address), "second");
    {
        RemoteService second(connection, other, m_identity);
        QString error;
        ASSERT_TRUE(second.Publish(error)) << error.toStdString();
        EXPECT_TRUE(second.BusName().startsWith(m_service->BusName() + ".instance")) << second.BusName().toStdString();
    }
    // The inner block has ended the second service by now, so it never outlives the connection it
    // was published on.
    QDBusConnection::disconnectFromBus("second");
}

// A file's name goes out as a URL (metadata) and comes back (OpenUri) with
// its bytes intact, whatever its encoding.
TEST(FileUrls, NamesSurviveTheRoundTrip) {
    // Names are byte strings. '#' and '?' must be escaped or they would start a fragment or a
    // query, while slashes stay as they are. The last two names are not valid UTF-8, so passing
    // them through text decoding would lose bytes.
    const struct {
        std::string name;
        const char* url;
    } cases[] = {
        {"/tmp/a b#c?.mpg", "file:///tmp/a%20b%23c%3F.mpg"},
        {"/tmp/\xc3\xbc.mpg", "file:///tmp/%C3%BC.mpg"},
        {"/tmp/caf\xe9.mpg", "file:///tmp/caf%E9.mpg"},
        {"/tmp/\xff\xfe-clip.mp4", "file:///tmp/%FF%FE-clip.mp4"},
    };
    for (const auto& c : cases) {
        const QString url = UrlOfLocation(c.name);
        EXPECT_EQ(url.toStdString(), c.url);
        // Reads back the address just made, not the expected literal, so both directions are
        // tested as a pair. A refused address would be an empty optional and fail the comparison.
        EXPECT_EQ(LocationOfUri(url, {"file"}), std::optional<std::string>(c.name)) << c.url;
    }
}
