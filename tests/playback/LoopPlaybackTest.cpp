// Group playback on real media through the program's own run loop, and the
// playlist file carried from one run to the next.
#include "frame/MainFrame.h"
#include "support/AppFixture.h"

#include <fstream>

using testing_support::MediaDir;
using testing_support::PlayerTest;

namespace {

// Plays real files, so the tests wait on conditions instead of queueing events. PlayTitle() sets a
// title going, and Recording() wraps a test's end condition so that each poll of the run loop also
// notes the open medium in m_played.
class LoopPlaybackTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // This overload of copy_file throws when the source is missing, so an absent sample fails
        // the test here and not later during playback.
        std::filesystem::copy_file(MediaDir() / "short.mpg", m_dir / "Olmo.mpg");
        m_clips = {(MediaDir() / "vcd" / "MPEGAV" / "AVSEQ01.DAT").string(),
                   (MediaDir() / "vcd" / "MPEGAV" / "AVSEQ02.DAT").string(),
                   (MediaDir() / "clip.avi").string()};
    }
    // Starts the player, makes the title of the three clips and plays it.
    void PlayTitle(LoopMode loop) {
        ASSERT_TRUE(Start());
        CPlayGroup empty;
        m_app->m_diction.AddTitle("Three", empty);
        for (int i = 0; i < 3; ++i) {
            CPlayItem item(m_clips[i], i);
            m_app->m_diction.AddItem("Three", "clip" + std::to_string(i), item);
        }
        // Set before playback begins, so the mode already holds when the first clip ends.
        Doc()->m_nLoop = loop;
        m_app->m_strPlayTitle = "Three";
        m_app->m_nPlayIndex = 0;
        Doc()->OpenNextPlayItem();
        Doc()->OnPlay();
    }
    // Remembers each medium as it is opened.
    std::function<bool()> Recording(std::function<bool()> done) {
        // The condition is captured by value because the returned function is called after
        // Recording() has returned. The medium is noted before done() is asked, so a condition
        // that counts m_played sees the newest entry.
        return [this, done] {
            // Polls come far more often than media change, so a path equal to the last one is
            // dropped: polls seeing clip 0, clip 0, clip 1 leave two entries. A clip that repeats
            // directly after itself would therefore not show.
            if (Doc() && (m_played.empty() || m_played.back() != Doc()->m_szPath)) m_played.push_back(Doc()->m_szPath);
            return done();
        };
    }
    std::vector<std::string> m_clips;
    std::vector<std::string> m_played;
};

}  // namespace

TEST_F(LoopPlaybackTest, WithoutLoopTheTitlePlaysOnceAndPausesTheLastAtItsStart) {
    PlayTitle(LoopMode::None);
    const auto result = RunLoop(30000, Recording([this] {
        // Starts outside the accepted range, so a position that was never written cannot pass as
        // the start of the clip.
        double position = 1;
        return Doc()->m_szPath == m_clips[2] && Doc()->m_nState == PlaybackState::Paused &&
               Doc()->GetCurrentPosition(position) && position < 0.05;
    }));
    EXPECT_TRUE(result.conditionMet);
    EXPECT_EQ(m_played, m_clips);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LoopPlaybackTest, GroupLoopComesBackToTheFirstEntry) {
    PlayTitle(LoopMode::Group);
    const auto result = RunLoop(30000, Recording([this] { return m_played.size() >= 4; }));
    EXPECT_TRUE(result.conditionMet);
    // An assertion that ends the test, because begin() + 4 below would run past the end of a
    // shorter vector. Later media may have been recorded too, so just the first four are compared.
    ASSERT_GE(m_played.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(m_played.begin(), m_played.begin() + 4),
              (std::vector<std::string>{m_clips[0], m_clips[1], m_clips[2], m_clips[0]}));
}

TEST_F(LoopPlaybackTest, PlaylistsMadeInOneRunAreThereInTheNext) {
    ASSERT_TRUE(Start());
    CPlayItem item(m_clips[0], 0);
    // No AddTitle() is needed: the first entry makes its title.
    m_app->m_diction.AddItem("Kept", "first", item);
    const auto ended = RunLoop(5000, [] { return true; });  // closes at once, saving at exit
    EXPECT_TRUE(ended.conditionMet);
    Finish();
    ASSERT_TRUE(std::filesystem::exists(m_dir / "_playlist.plt"));

    ASSERT_TRUE(Start());
    CPlayItem loaded;
    EXPECT_TRUE(m_app->m_diction.GetItem("Kept", "first", loaded));
    EXPECT_EQ(loaded.m_strLocation, m_clips[0]);
}

TEST_F(LoopPlaybackTest, ADamagedPlaylistFileKeepsItsBytes) {
    // A title whose entry count promises more than the file holds.
    const std::string damaged("\x01\x00\x00\x00\x01T\x05\x00\x00\x00", 10);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Start() loads it.
    std::ofstream(m_dir / "_playlist.plt", std::ios::binary) << damaged;
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_messages.size(), 1u);  // told once
    // Closing saves the playlists, which is the moment the damaged bytes could be lost; the test
    // then looks for them in the .bak file.
    RunLoop(5000, [] { return true; });
    Finish();
    std::ifstream kept(m_dir / "_playlist.plt.bak", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, damaged);
}
