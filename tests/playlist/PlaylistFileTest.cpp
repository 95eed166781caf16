/*
 * Pins the bytes CDiction writes for sound playlist files and checks that reading them back gives
 * the same titles and entries. Tests either build a dictionary, save it and load it into a second
 * object, or write a hand-made file, load it and save it again. Load comes first in each, even
 * where no file exists, since that yields an empty table to add to. Order, length forms and the
 * empty title must survive a round trip, while repeated titles and entries are merged. None of
 * these files may cause a message.
 */
#include "PlaylistFixture.h"

#include "playlist/Diction.h"

#include <gtest/gtest.h>

namespace playlist_test {
namespace {

using PlaylistFile = PlaylistFixture;

// Uses EXPECT because a fatal gtest assertion can stand only in a function returning void. After a
// failure the caller still gets whatever was listed.
std::vector<std::string> Titles(const CDiction& diction) {
    std::vector<std::string> titles;
    EXPECT_TRUE(diction.GetTitles(titles));
    return titles;
}

// The bytes are spelled out rather than built with Long and Str, so a mistake shared by those
// helpers and the writer would show. They add up as 4 (one title) + 2 ("A") + 4 (one entry) + 6
// ("x.mpg") + 9 (the location) + 4 (position 0) = 29.
TEST_F(PlaylistFile, OneTitleWithOneEntryIsTheDocumented29Bytes) {
    const std::string expected = Bytes({0x01, 0x00, 0x00, 0x00, 0x01, 0x41, 0x01, 0x00, 0x00, 0x00, 0x05, 0x78,
                                        0x2E, 0x6D, 0x70, 0x67, 0x08, 0x43, 0x3A, 0x5C, 0x78, 0x2E, 0x6D, 0x70,
                                        0x67, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(expected.size(), 29u);

    CDiction made;
    ASSERT_TRUE(made.Load(m_path));  // no file yet: an empty table
    CPlayItem item{"C:\\x.mpg", 0};
    ASSERT_TRUE(made.AddItem("A", "x.mpg", item));
    ASSERT_TRUE(made.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), expected);

    // A second object, so what it finds can have come only from the file.
    CDiction read;
    ASSERT_TRUE(read.Load(m_path));
    CPlayItem found;
    ASSERT_TRUE(read.GetItem("A", "x.mpg", found));
    EXPECT_EQ(found, item);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PlaylistFile, EmptyDictionaryIsFourZeroBytes) {
    CDiction first;
    ASSERT_TRUE(first.Load(m_path));
    ASSERT_TRUE(first.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), Long(0));

    // Starts from the four bytes just written instead of from a missing file; both routes must
    // give the same empty table and the same output.
    CDiction second;
    ASSERT_TRUE(second.Load(m_path));
    EXPECT_TRUE(Titles(second).empty());
    ASSERT_TRUE(second.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), Long(0));
    EXPECT_TRUE(m_messages.empty());
}

// Each length form at and around its limits, written and read back.
TEST_F(PlaylistFile, CountedStringsUseTheShortestLengthForm) {
    // One byte serves up to 254, as 255 is the FF that announces a longer form. Two bytes, low
    // byte first, serve up to 65533: 300 is 0x012C, hence FF 2C 01. 65534 would come out as FF FE
    // FF, which the reader refuses as an unknown form, so it already takes four bytes. 70000 is
    // 0x00011170, stored as 70 11 01 00.
    const struct {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {1, Bytes({0x01})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0x2C, 0x01})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        const std::string title(c.length, 'T');
        const std::string location(c.length, 'L');
        CDiction made;
        // A path that does not exist gives an empty table. Loading m_path instead would bring in
        // the title saved by the previous pass.
        ASSERT_TRUE(made.Load(m_path + ".missing"));
        CPlayItem item{location, 7};
        ASSERT_TRUE(made.AddItem(title, "n", item));
        ASSERT_TRUE(made.Save(m_path));

        const std::string bytes = ReadFile(m_path);
        // Skips the four bytes of the title count. A wrong length form is thus reported in a few
        // bytes, apart from the comparison of the full file.
        EXPECT_EQ(bytes.substr(4, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes, Long(1) + c.prefix + title + Long(1) + Str("n") + c.prefix + location + Long(7));

        CDiction read;
        ASSERT_TRUE(read.Load(m_path));
        CPlayItem found;
        ASSERT_TRUE(read.GetItem(title, "n", found));
        EXPECT_EQ(found, item);
    }
    EXPECT_TRUE(m_messages.empty());
}

// A file from elsewhere (titles and entries in no sorted order, an empty
// title, every length form) saves back unchanged.
TEST_F(PlaylistFile, LoadThenSaveIsByteIdentical) {
    // The positions run 1, 2, 0 within "zeta", so sorting entries by position or by name would
    // change the bytes, as would sorting the titles.
    const std::string original =
        Long(4) +
        Str("zeta") + Long(3) + Entry("second", "/m/b.mpg", 1) + Entry("third", "http://h/s", 2) +
        Entry("first", "/m/a.mpg", 0) +
        Str("") + Long(1) + Entry("hidden", "/m/h.mpg", 0) +
        Str(std::string(300, 'w')) + Long(0) +
        Str("alpha") + Long(2) + Entry("", std::string(70000, 'p'), 1) + Entry("b", std::string(255, 'q'), 0);
    WriteFile(m_path, original);

    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    // Three of the four titles are listed: the empty one is left out here but is still counted and
    // written by the save.
    EXPECT_EQ(Titles(diction), (std::vector<std::string>{"zeta", std::string(300, 'w'), "alpha"}));
    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), original);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(StrayFiles().empty());
}

// A repeat replaces the value in the slot of the first occurrence, and a new name goes to the end.
// The first "A" gives x=/x2, y=/y1; the second changes y to /y2 and appends z. "A" stays ahead of
// "B", and the title count falls from 3 to 2.
TEST_F(PlaylistFile, TitleOccurringTwiceIsMergedAndLaterEntriesWin) {
    WriteFile(m_path, Long(3) +
                          Str("A") + Long(3) + Entry("x", "/x1", 0) + Entry("y", "/y1", 1) + Entry("x", "/x2", 2) +
                          Str("B") + Long(0) +
                          Str("A") + Long(2) + Entry("y", "/y2", 5) + Entry("z", "/z", 3));
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    EXPECT_EQ(Titles(diction), (std::vector<std::string>{"A", "B"}));
    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), Long(2) +
                                    Str("A") + Long(3) + Entry("x", "/x2", 2) + Entry("y", "/y2", 5) +
                                    Entry("z", "/z", 3) +
                                    Str("B") + Long(0));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PlaylistFile, EmptyTitleFromTheFileIsKeptButUnreachable) {
    const std::string original = Long(2) + Str("") + Long(1) + Entry("e", "/e", 0) + Str("T") + Long(0);
    WriteFile(m_path, original);
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));

    EXPECT_EQ(Titles(diction), std::vector<std::string>{"T"});
    std::vector<std::string> list;
    CPlayItem item;
    // Lookups and changes all refuse the empty name, although the table holds such a title with
    // entry "e".
    EXPECT_FALSE(diction.GetList("", list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(diction.GetItem("", "e", item));
    EXPECT_FALSE(diction.AddItem("", "f", item));
    EXPECT_FALSE(diction.AddTitle("", CPlayGroup{}));
    EXPECT_FALSE(diction.RemoveTitle(""));

    // The unchanged bytes also prove that the refused add and remove calls had no effect on the
    // stored title.
    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), original);
}

}  // namespace
}  // namespace playlist_test
