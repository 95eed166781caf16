// A copy of the program that keeps its playlists in the user's data folder
// takes over, once, the titles of a playlist file beside the program, and
// never writes that file.
#include "PlaylistFixture.h"

#include "playlist/Diction.h"

#include <gtest/gtest.h>

namespace playlist_test {
namespace {

using CarryOver = PlaylistFixture;

const std::string kBeside = Long(2) + Str("Shared") + Long(1) + Entry("a", "/a.mpg", 0) + Str("Other") + Long(0);

TEST_F(CarryOver, TitlesBesideTheProgramReachTheUsersFile) {
    const std::string beside = (m_dir / "beside.plt").string();
    WriteFile(beside, kBeside);
    fs::permissions(beside, fs::perms::owner_read);  // the program may only read it

    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));  // the user's file does not exist yet
    ASSERT_TRUE(diction.CarryOver(beside));
    CPlayItem item{"/b.mpg", 0};
    ASSERT_TRUE(diction.AddItem("Mine", "b", item));
    ASSERT_TRUE(diction.Save(m_path));

    EXPECT_EQ(ReadFile(m_path), Long(3) + Str("Shared") + Long(1) + Entry("a", "/a.mpg", 0) + Str("Other") +
                                    Long(0) + Str("Mine") + Long(1) + Entry("b", "/b.mpg", 0));
    EXPECT_EQ(ReadFile(beside), kBeside);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CarryOver, DamagedFileGivesWhatItHoldsAndStaysAsItWas) {
    const std::string beside = (m_dir / "beside.plt").string();
    const std::string damaged = kBeside.substr(0, kBeside.size() - 3);
    WriteFile(beside, damaged);

    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    EXPECT_TRUE(diction.CarryOver(beside));
    std::vector<std::string> titles;
    ASSERT_TRUE(diction.GetTitles(titles));
    EXPECT_EQ(titles, std::vector<std::string>{"Shared"});
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_modeless[0]);
    EXPECT_NE(m_messages[0].find(beside), std::string::npos) << m_messages[0];
    EXPECT_EQ(diction.LoadNotice(), m_messages[0]);

    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(beside), damaged);
    EXPECT_FALSE(fs::exists(beside + ".bak"));
    EXPECT_FALSE(fs::exists(m_path + ".bak"));
}

TEST_F(CarryOver, NothingBesideTheProgramIsNoChange) {
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    EXPECT_FALSE(diction.CarryOver((m_dir / "none.plt").string()));
    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), Long(0));
    EXPECT_TRUE(m_messages.empty());
}

}  // namespace
}  // namespace playlist_test
