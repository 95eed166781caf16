/*
 * Exercises the in-memory playlist table, which maps titles to groups of named entries, and its
 * tie to a file. Load() comes first: it creates the table, even when the file does not exist yet,
 * and without it the other calls return false. Lookups hand out copies, while the listing calls
 * append to the caller's vector. When Load() fails on an existing file there is no table, and
 * Save() then refuses, which keeps that file as it was.
 */
#include "PlaylistFixture.h"

#include "playlist/Diction.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace playlist_test {
namespace {

using Diction = PlaylistFixture;

// Entries go in as listed. That order matters when two share a position, since the later one then
// takes the slot.
CPlayGroup GroupOf(std::initializer_list<std::pair<std::string, CPlayItem>> entries) {
    CPlayGroup group;
    for (const auto& [name, item] : entries) group.m_items.Insert(name, item);
    return group;
}

TEST_F(Diction, TitlesAndEntriesAreAddedOnceAndCopiedByValue) {
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));

    CPlayGroup group = GroupOf({{"a", {"/a", 0}}});
    ASSERT_TRUE(diction.AddTitle("T", group));
    group.m_items.Insert("b", {"/b", 1});  // the table holds its own copy
    // A second AddTitle() under the same name is refused as a whole; the lookup of "c" below shows
    // that its entries are not merged in.
    EXPECT_FALSE(diction.AddTitle("T", GroupOf({{"c", {"/c", 0}}})));

    CPlayItem item;
    EXPECT_FALSE(diction.GetItem("T", "b", item));
    EXPECT_FALSE(diction.GetItem("T", "c", item));
    ASSERT_TRUE(diction.GetItem("T", "a", item));
    EXPECT_EQ(item, (CPlayItem{"/a", 0}));

    // An existing name keeps its entry and hands it back.
    CPlayItem clash{"/other", 9};
    // The item is passed by reference and works both ways: on a clash it comes back holding the
    // stored entry, here "/a" at 0 in place of "/other" at 9.
    EXPECT_FALSE(diction.AddItem("T", "a", clash));
    EXPECT_EQ(clash, (CPlayItem{"/a", 0}));
    // Changing the caller's item must not reach the table, so the next lookup still gives "/a".
    item.m_strLocation = "changed";
    ASSERT_TRUE(diction.GetItem("T", "a", item));
    EXPECT_EQ(item.m_strLocation, "/a");

    // A missing title is made by its first entry; an empty name is a name.
    CPlayItem unnamed{"/u", 0};
    EXPECT_TRUE(diction.AddItem("New", "", unnamed));
    ASSERT_TRUE(diction.GetItem("New", "", item));
    EXPECT_EQ(item, unnamed);

    // A failed lookup leaves the caller's item alone.
    CPlayItem untouched{"keep", 3};
    EXPECT_FALSE(diction.GetItem("T", "zz", untouched));
    EXPECT_FALSE(diction.GetItem("none", "a", untouched));
    EXPECT_EQ(untouched, (CPlayItem{"keep", 3}));

    // Titles and names are exact bytes.
    EXPECT_FALSE(diction.GetItem("t", "a", item));
    EXPECT_FALSE(diction.GetItem("T ", "a", item));

    EXPECT_TRUE(diction.RemoveTitle("T"));
    EXPECT_FALSE(diction.RemoveTitle("T"));
    EXPECT_FALSE(diction.GetItem("T", "a", item));
    EXPECT_TRUE(diction.GetItem("New", "", item));  // entries after the removed one are still found
    // Starts with an entry of its own to show that GetTitles() appends and does not clear.
    std::vector<std::string> titles{"kept"};
    EXPECT_TRUE(diction.GetTitles(titles));
    EXPECT_EQ(titles, (std::vector<std::string>{"kept", "New"}));
}

TEST_F(Diction, ListsNamesInPositionOrder) {
    std::vector<std::pair<std::string, CPlayItem>> forty;
    std::vector<std::string> fortyNames;
    for (int i = 0; i < 40; ++i) fortyNames.push_back("n" + std::to_string(i));
    // Added from position 39 down to 0, so a list in order of insertion would come out backwards.
    for (int i = 39; i >= 0; --i) forty.push_back({fortyNames[i], {"/" + fortyNames[i], i}});

    // The list gets one slot per entry, and an entry fills the slot of its position. Positions 0
    // and 2 in a title of two give "first" and "": slot 1 has no entry, and position 2 is outside.
    // The row with 2147483647 shows that the size follows the number of entries and not the
    // highest position.
    const struct {
        const char* label;
        std::vector<std::pair<std::string, CPlayItem>> entries;
        std::vector<std::string> expected;
    } cases[] = {
        {"no entries", {}, {}},
        {"gap: position 2 of 2 entries is unlisted", {{"first", {"/1", 0}}, {"third", {"/3", 2}}}, {"first", ""}},
        {"40 entries added in reverse", forty, fortyNames},
        {"negative position unlisted", {{"neg", {"/n", -1}}, {"zero", {"/z", 0}}}, {"zero", ""}},
        {"shared position: later entry holds it", {{"a", {"/a", 1}}, {"b", {"/b", 1}}}, {"", "b"}},
        {"far position unlisted", {{"a", {"/a", 0}}, {"far", {"/f", 2147483647}}}, {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CDiction diction;
        ASSERT_TRUE(diction.Load(m_path));
        CPlayGroup group;
        for (const auto& [name, item] : c.entries) group.m_items.Insert(name, item);
        ASSERT_TRUE(diction.AddTitle("T", group));
        // The slots are counted from the end of what the vector already holds, so position 0 lands
        // at index 1 here.
        std::vector<std::string> list{"before"};
        ASSERT_TRUE(diction.GetList("T", list));
        std::vector<std::string> expected{"before"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(list, expected);
    }
}

TEST_F(Diction, AbsentTitleListsNothing) {
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    std::vector<std::string> list{"before"};
    EXPECT_FALSE(diction.GetList("absent", list));
    EXPECT_EQ(list, std::vector<std::string>{"before"});
}

// A file that exists but cannot be opened for reading and writing leaves the
// dictionary without a table, and is never overwritten.
TEST_F(Diction, UnopenableFileGivesNoTableAndIsNotOverwritten) {
    const struct {
        const char* label;
        bool asDirectory;
    } cases[] = {{"a folder in its place", true}, {"a read-only file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        // Clears what the previous case left at the path; the error code keeps a failed removal
        // from throwing.
        fs::remove_all(m_path, ec);
        // A well-formed file with one title and no entries, so Load() can fail only because of the
        // access and not because of the content.
        const std::string original = Long(1) + Str("T") + Long(0);
        if (c.asDirectory) {
            fs::create_directory(m_path);
        } else {
            if (geteuid() == 0) continue;  // permissions do not stop root
            WriteFile(m_path, original);
            fs::permissions(m_path, fs::perms::owner_read);
        }
        CDiction diction;
        EXPECT_FALSE(diction.Load(m_path));
        EXPECT_FALSE(diction.HasTable());
        EXPECT_FALSE(diction.LastError().empty());

        CPlayItem item{"/x", 0};
        // One vector serves both listing calls, so the check after them shows that neither touched
        // it when it failed.
        std::vector<std::string> list{"before"};
        EXPECT_FALSE(diction.AddTitle("T", CPlayGroup{}));
        EXPECT_FALSE(diction.AddItem("T", "x", item));
        EXPECT_FALSE(diction.GetItem("T", "x", item));
        EXPECT_FALSE(diction.RemoveTitle("T"));
        EXPECT_FALSE(diction.GetList("T", list));
        EXPECT_FALSE(diction.GetTitles(list));
        EXPECT_EQ(list, std::vector<std::string>{"before"});

        // Without a table there is nothing valid to write. Saving anyway would replace the user's
        // titles with an empty list.
        EXPECT_FALSE(diction.Save(m_path));
        if (c.asDirectory) {
            EXPECT_TRUE(fs::is_directory(m_path));
        } else {
            // The file is made accessible again so that its bytes can be read and compared.
            fs::permissions(m_path, fs::perms::owner_all);
            EXPECT_EQ(ReadFile(m_path), original);
        }
        EXPECT_TRUE(StrayFiles().empty());
    }
    // This failure is told through the return value and LastError(), not through a message box.
    EXPECT_TRUE(m_messages.empty());
}

// AddItem() makes a missing title but not a missing table, and the refused Save() must not create
// the file either.
TEST_F(Diction, WithoutLoadThereIsNoTable) {
    CDiction diction;
    CPlayItem item{"/x", 0};
    EXPECT_FALSE(diction.AddItem("T", "x", item));
    EXPECT_FALSE(diction.Save(m_path));
    EXPECT_FALSE(fs::exists(m_path));
}

}  // namespace
}  // namespace playlist_test
