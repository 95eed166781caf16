// The player's answers to the desktop's remote control: its own commands,
// its play cursor and its settings, in the bus's terms (no bus needed here).
#include "app/RemoteControl.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

#include <cmath>

using platform::RemoteLoop;
using platform::RemotePlayback;
using testing_support::ScriptedPlayerTest;

namespace {

// Calls go in through the remote control, and results are mostly read from the document, the
// scripted graph or the application, so an answer is checked against the player itself.
class RemoteControlTest : public ScriptedPlayerTest {
protected:
    CRemoteControl& Remote() { return m_app->m_remote; }
    // Starts the player and plays a title of three entries from the first.
    void PlayTitle(LoopMode loop) {
        StartOn();
        for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) Touch(name);
        m_app->m_diction.AddTitle("Three", CPlayGroup());
        for (int i = 0; i < 3; ++i) {
            // Gives a.mpg, b.mpg and c.mpg. The entries are named "entry a.mpg" and so on, so a
            // test can tell the entry's name from the file's.
            const std::string name = std::string(1, static_cast<char>('a' + i)) + ".mpg";
            CPlayItem item((m_dir / name).string(), i);
            m_app->m_diction.AddItem("Three", "entry " + name, item);
        }
        Doc()->m_nLoop = loop;
        // Activated last, with the entries and loop mode in place. A failed assertion here leaves
        // only this helper, and the calling test runs on.
        ASSERT_TRUE(Remote().ActivatePlaylist("Three"));
    }
    std::string Playing() const { return std::filesystem::path(Doc()->m_szPath).filename().string(); }
};

}  // namespace

// The attenuation is in hundredths of a decibel, so the volume is 10 to the power of
// attenuation/2000: -1000 gives 10^-0.5, or 0.316228, and -2000 gives 0.1. The bottom, -10000,
// stands for silence and is expected as 0.
TEST(RemoteVolume, IsTheAttenuationAsAnAmplitude) {
    struct Case {
        long attenuation;
        double volume;
    };
    for (const Case& c : {Case{0, 1.0}, Case{-602, 0.50003}, Case{-1000, 0.316228}, Case{-2000, 0.1},
                          Case{-9950, 1.1220e-5}, Case{-10000, 0.0}}) {
        EXPECT_NEAR(CRemoteControl::VolumeFromAttenuation(c.attenuation), c.volume, 1e-5) << c.attenuation;
        // The way back must land on the same whole number, so a volume read and set again does not
        // drift.
        EXPECT_EQ(CRemoteControl::AttenuationFromVolume(CRemoteControl::VolumeFromAttenuation(c.attenuation)),
                  c.attenuation);
    }
    // Outside the player's range: no amplification, and silence at the bottom.
    EXPECT_EQ(CRemoteControl::AttenuationFromVolume(1.5), 0);
    // The formula alone would give -14000 here, below the player's range.
    EXPECT_EQ(CRemoteControl::AttenuationFromVolume(1e-7), -10000);
    EXPECT_EQ(CRemoteControl::AttenuationFromVolume(-0.5), -10000);
    // NaN compares false with everything, so an ordinary range check would not catch it; it has to
    // come out as silence.
    EXPECT_EQ(CRemoteControl::AttenuationFromVolume(std::nan("")), -10000);
}

TEST_F(RemoteControlTest, LoopStatusIsTheLoopMode) {
    StartOn();
    // None comes last so that it is set from Group and has something to change.
    for (auto [loop, mode] : {std::pair{RemoteLoop::Track, LoopMode::Single}, std::pair{RemoteLoop::Playlist, LoopMode::Group},
                              std::pair{RemoteLoop::None, LoopMode::None}}) {
        Remote().SetLoop(loop);
        EXPECT_EQ(Doc()->m_nLoop, mode);
        // Read back as well, so the mapping is checked in both directions.
        EXPECT_EQ(Remote().State().loop, loop);
    }
}

TEST_F(RemoteControlTest, StateOfAPlayingFile) {
    StartOn("clip.mpg");
    // The graph counts in seconds and the bus in microseconds: 12.5 becomes 12,500,000. Both times
    // are exact in binary, so the results can be compared for equality.
    Graph()->duration = 12.5;
    Graph()->position = 3.25;
    const platform::RemoteState s = Remote().State();
    EXPECT_EQ(s.playback, RemotePlayback::Playing);
    EXPECT_TRUE(s.canPlay && s.canPause && s.canSeek);
    EXPECT_FALSE(s.canGoNext || s.canGoPrevious);
    // Without a title entry to name it, the track goes by its file name.
    EXPECT_EQ(s.track.title, "clip.mpg");
    EXPECT_EQ(s.track.lengthUs, 12'500'000);
    EXPECT_EQ(Remote().PositionUs(), 3'250'000);
    EXPECT_NEAR(s.volume, 0.316228, 1e-6);  // the document's -10 dB

    // Each opening is a new track, even of the same file.
    const auto serial = s.track.serial;
    // The path and title stay the same here; only the growing serial tells that the track is new.
    Doc()->OnOpenDocument(Doc()->m_szPath.c_str());
    EXPECT_GT(Remote().State().track.serial, serial);
}

TEST_F(RemoteControlTest, TransportGoesThroughTheCommandsTheKeysGive) {
    PlayTitle(LoopMode::None);
    // PlayPause toggles, while Pause only goes one way: the states run Paused, still Paused, then
    // Running.
    Remote().PlayPause();
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);
    Remote().Pause();  // disabled while paused, as the key is
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);
    Remote().PlayPause();
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(RemoteControlTest, StopStaysStoppedWhereF4GoesOnInTheTitle) {
    PlayTitle(LoopMode::Group);
    // Away from the start, so that the rewind to 0 checked below can be seen.
    Graph()->position = 2.0;
    // The desktop's stop: the entry stays, rewound, and play starts it again.
    for (int twice = 0; twice < 2; ++twice) {
        // The second round stops a player already stopped, which must neither move to b.mpg nor
        // change the state.
        Remote().Stop();
        EXPECT_EQ(Playing(), "a.mpg");
        EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
        EXPECT_EQ(Remote().State().playback, RemotePlayback::Stopped);
    }
    EXPECT_EQ(Remote().PositionUs(), 0);
    Remote().Play();
    EXPECT_EQ(Playing(), "a.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_TRUE(Remote().State().canGoNext) << "the title goes on from there";
    // The player's own stop key skips to the next entry, as specified.
    Command(ID_STOP);
    EXPECT_EQ(Playing(), "b.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(RemoteControlTest, NextAndPreviousWalkTheTitle) {
    PlayTitle(LoopMode::None);
    EXPECT_EQ(Playing(), "a.mpg");
    EXPECT_EQ(Remote().State().track.title, "entry a.mpg");
    EXPECT_FALSE(Remote().State().canGoPrevious);
    Remote().Next();
    // From a.mpg by way of b.mpg to c.mpg, the last of the three.
    Remote().Next();
    EXPECT_EQ(Playing(), "c.mpg");
    EXPECT_FALSE(Remote().State().canGoNext);
    Remote().Next();  // nothing after the last entry without group loop
    EXPECT_EQ(Playing(), "c.mpg");
    Remote().Previous();
    EXPECT_EQ(Playing(), "b.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);

    // Paused stays paused on the next entry.
    Remote().Pause();
    // From b.mpg to c.mpg. The state check below rules out only Running, so it does not tell
    // Paused from Stopped.
    Remote().Next();
    EXPECT_EQ(Playing(), "c.mpg");
    EXPECT_NE(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(RemoteControlTest, GroupLoopWrapsBothWays) {
    PlayTitle(LoopMode::Group);
    // Even on the first entry, since group loop makes the last one its predecessor.
    EXPECT_TRUE(Remote().State().canGoPrevious);
    Remote().Previous();
    EXPECT_EQ(Playing(), "c.mpg");
    Remote().Next();
    EXPECT_EQ(Playing(), "a.mpg");
}

TEST_F(RemoteControlTest, ActivatingATitlePlaysItAsAGroup) {
    StartOn();
    // An unknown title is refused by the return value, and no playlist becomes active.
    EXPECT_FALSE(Remote().ActivatePlaylist("No such title"));
    EXPECT_EQ(Remote().State().activePlaylist, "");
    PlayTitle(LoopMode::None);
    EXPECT_EQ(Playing(), "a.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_EQ(m_app->m_strPlayTitle, "Three");
    // The cursor is already one past the entry being played: a.mpg is at 0, so 1 names what comes
    // next.
    EXPECT_EQ(m_app->m_nPlayIndex, 1);
    const platform::RemoteState s = Remote().State();
    EXPECT_EQ(s.activePlaylist, "Three");
    // Searched for rather than compared with the whole list, which may hold other titles.
    EXPECT_NE(std::find(s.playlists.begin(), s.playlists.end(), "Three"), s.playlists.end());
}

TEST_F(RemoteControlTest, RateAndVolumeStayInThePlayersRange) {
    StartOn();
    // Values outside the range are brought to its nearest end, not refused: 500 becomes 200, and
    // 0.001 becomes about 1/30.
    Remote().SetRate(500);
    EXPECT_EQ(Doc()->m_dRate, 200);
    Remote().SetRate(0.001);
    EXPECT_DOUBLE_EQ(Doc()->m_dRate, 0.0333333333);
    Remote().SetVolume(0.5);
    // 2000 * log10(0.5) is -602.06, rounded to the whole number.
    EXPECT_EQ(Doc()->m_nVolume, -602);
    // Microseconds in, seconds in the graph: 4,000,000 becomes 4.0.
    Remote().SetPosition(4'000'000);
    EXPECT_DOUBLE_EQ(Graph()->position, 4.0);
}

TEST_F(RemoteControlTest, AnOpenedAddressPlaysAndLeavesTheCursor) {
    PlayTitle(LoopMode::None);
    Remote().OpenLocation("http://127.0.0.1:9/stream.mpg");
    EXPECT_EQ(Doc()->m_szPath, "http://127.0.0.1:9/stream.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    // An address is shown whole, where a local file shows only its name.
    EXPECT_EQ(Remote().State().track.title, "http://127.0.0.1:9/stream.mpg");
    // The rest of the title follows, as after a dropped file.
    EXPECT_EQ(m_app->m_nPlayIndex, 1);
    // The index still being 1, the entry that follows the stream is b.mpg.
    EXPECT_TRUE(m_app->HasNextPlayItem());
}
