// Files handed over several at once (dropped on the window, or a file
// manager's selection on the command line) become the title "Default Files"
// in the order given; one dropped file opens as before, unstarted.
#include "support/ScriptedPlayer.h"

using testing_support::ScriptedPlayerTest;

namespace {

class HandedOverFilesTest : public ScriptedPlayerTest {
protected:
    // Names and locations of the title, in position order.
    std::vector<std::pair<std::string, std::string>> DefaultFiles() const {
        std::vector<std::string> names;
        m_app->m_diction.GetList("Default Files", names);
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string& n : names) {
            CPlayItem item;
            m_app->m_diction.GetItem("Default Files", n, item);
            entries.emplace_back(n, item.m_strLocation);
        }
        return entries;
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
};

}  // namespace

TEST_F(HandedOverFilesTest, OneDroppedFileOpensWithoutStarting) {
    StartOn();
    Touch("one.mpg");
    m_app->m_nPlayCount = 0;
    m_app->OpenDocumentFiles({Path("one.mpg")});
    EXPECT_EQ(Doc()->m_szPath, Path("one.mpg"));
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
    EXPECT_TRUE(DefaultFiles().empty());
}

TEST_F(HandedOverFilesTest, SeveralDroppedItemsPlayAsATitleInTheirOrder) {
    StartOn();
    for (const char* n : {"zulu.mpg", "alpha.mpg"}) Touch(n);
    m_app->OpenDocumentFiles({Path("zulu.mpg"), Path("alpha.mpg"), "http://127.0.0.1:9/live.mpg"});
    EXPECT_EQ(DefaultFiles(), (std::vector<std::pair<std::string, std::string>>{
                                  {"zulu.mpg", Path("zulu.mpg")},
                                  {"alpha.mpg", Path("alpha.mpg")},
                                  {"live.mpg", "http://127.0.0.1:9/live.mpg"}}));
    EXPECT_EQ(Doc()->m_szPath, Path("zulu.mpg"));
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_EQ(m_app->m_strPlayTitle, "Default Files");
    EXPECT_TRUE(m_app->HasNextPlayItem());
}

TEST_F(HandedOverFilesTest, FilesOfTheSameNameFromTwoFoldersBothPlay) {
    StartOn();
    std::filesystem::create_directories(m_dir / "one");
    std::filesystem::create_directories(m_dir / "two");
    Touch("one/clip.mpg");
    Touch("two/clip.mpg");
    m_app->OpenDocumentFiles({Path("one/clip.mpg"), Path("two/clip.mpg")});
    EXPECT_EQ(DefaultFiles(), (std::vector<std::pair<std::string, std::string>>{
                                  {"clip.mpg", Path("one/clip.mpg")}, {"clip.mpg (2)", Path("two/clip.mpg")}}));
}

TEST_F(HandedOverFilesTest, SeveralFilesOnTheCommandLinePlayAsATitle) {
    for (const char* n : {"b.mpg", "a.mpg"}) Touch(n);
    // A name that names nothing is left out, as a single one would be.
    ASSERT_TRUE(Start({"b.mpg", "missing.mpg", "a.mpg"}));
    EXPECT_EQ(DefaultFiles(), (std::vector<std::pair<std::string, std::string>>{{"b.mpg", Path("b.mpg")},
                                                                                {"a.mpg", Path("a.mpg")}}));
    EXPECT_EQ(Doc()->m_szPath, Path("b.mpg"));
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_TRUE(m_app->HasNextPlayItem());
    EXPECT_TRUE(m_messages.empty());
}
