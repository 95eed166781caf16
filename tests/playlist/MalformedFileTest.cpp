/*
 * Feeds damaged, odd and empty playlist files to CDiction and checks what a load keeps, what the
 * user is told and what a save then writes. Input is built byte by byte with the fixture's Long,
 * Str, Entry and Bytes, and results are compared as whole files. The fixture's message handler
 * appends to m_messages and m_modeless, which the looping tests clear before each load so that
 * counts refer to one case. A damaged load reports at once but leaves the disk alone; the backup
 * appears at the first save to the same path.
 */
#include "PlaylistFixture.h"

#include "playlist/Diction.h"

#include <gtest/gtest.h>

namespace playlist_test {
namespace {

using MalformedFile = PlaylistFixture;

// One complete title in 22 bytes: 5 for the counted name, 4 for the entry count, then 2 + 7 + 4
// for the entry. As it is already in the form a save writes, it serves both as the intact part of
// the input and as the expected output.
const std::string kGood = Str("Good") + Long(1) + Entry("a", "/a.mpg", 0);

struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> titlesKept;
    // A fragment looked for inside the message, not the full text. The cases with huge counts give
    // only "ends in the middle", which leaves open what was being read when the bytes ran out.
    const char* reason;
};

// A title cut anywhere is dropped whole: "Big" holds one complete entry, yet only "Good" is kept.
// Lengths open with one byte; FF moves on to two bytes, and FF FF FF to four. So FF 00 10
// announces 4096 bytes with one present, FF FF FF 10 stops after one of the four length bytes, and
// FF FE FF is refused as a form of its own, not read as length 65534.
std::vector<Case> Cases() {
    return {
        {"ends in the title count", Bytes({0x01, 0x00}), {}, "ends in the middle of a count"},
        {"ends in an entry count", Long(2) + kGood + Str("Cut") + Bytes({0x01, 0x00}), {"Good"},
         "ends in the middle of a count"},
        {"ends in a string", Long(2) + kGood + Str("Cut") + Long(1) + Bytes({0x05, 'a', 'b'}), {"Good"},
         "ends in the middle of a text"},
        {"ends in a length", Long(2) + kGood + Bytes({0xFF, 0xFF, 0xFF, 0x10}), {"Good"},
         "ends in the middle of a text length"},
        {"ends in a position", Long(2) + kGood + Str("T") + Long(1) + Str("n") + Str("/n") + Bytes({0x00}),
         {"Good"}, "ends in the middle of a count"},
        // No titles, as the count says; what follows was never written by us.
        {"bytes after a negative title count", Long(-1) + kGood, {}, "unexpected bytes"},
        {"4-byte length past the end", Long(2) + kGood + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         {"Good"}, "ends in the middle of a text"},
        {"2-byte length past the end", Long(2) + kGood + Bytes({0xFF, 0x00, 0x10, 'x'}), {"Good"},
         "ends in the middle of a text"},
        {"wide-text marker", Long(2) + kGood + Bytes({0xFF, 0xFE, 0xFF, 0x01, 'x'}), {"Good"}, "unknown form"},
        {"more titles counted than held", Long(2000000000) + kGood, {"Good"}, "ends in the middle"},
        {"more entries counted than held", Long(2) + kGood + Str("Big") + Long(2000000000) + Entry("n", "/n", 0),
         {"Good"}, "ends in the middle"},
        {"bytes after the last title", Long(1) + kGood + "junk", {"Good"}, "unexpected bytes"},
    };
}

// What is complete loads; the user hears of it once; the original bytes end
// up beside the file before it is replaced.
TEST_F(MalformedFile, KeepsCompleteTitlesAndTheOriginalBytes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // The messages and the backup of the previous case would otherwise break the count of one
        // and the check that loading makes no backup. The error_code overload keeps a missing
        // backup from throwing on the first pass.
        m_messages.clear();
        m_modeless.clear();
        std::error_code ec;
        fs::remove(m_path + ".bak", ec);
        WriteFile(m_path, c.bytes);

        CDiction diction;
        // Damage does not make the load fail; it is told through the message and LoadNotice.
        ASSERT_TRUE(diction.Load(m_path));
        std::vector<std::string> titles;
        ASSERT_TRUE(diction.GetTitles(titles));
        EXPECT_EQ(titles, c.titlesKept);
        // An assertion, because the lines below index the first element. m_modeless is covered
        // too, as the handler appends to both lists together.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find(c.reason), std::string::npos) << m_messages[0];
        EXPECT_NE(m_messages[0].find(m_path + ".bak"), std::string::npos) << m_messages[0];
        EXPECT_EQ(diction.LoadNotice(), m_messages[0]);  // kept to be told again
        EXPECT_TRUE(m_modeless[0]);  // start-up does not wait for the user
        EXPECT_EQ(ReadFile(m_path), c.bytes);  // reading changes nothing
        EXPECT_FALSE(fs::exists(m_path + ".bak"));

        CPlayItem item;
        if (!c.titlesKept.empty()) {
            ASSERT_TRUE(diction.GetItem("Good", "a", item));
            EXPECT_EQ(item, (CPlayItem{"/a.mpg", 0}));
        }

        ASSERT_TRUE(diction.Save(m_path));
        EXPECT_EQ(ReadFile(m_path + ".bak"), c.bytes);
        // The title count is rewritten to match what was kept. For "ends in a string" the file
        // said 2, one title survived, and the save writes Long(1) + kGood.
        EXPECT_EQ(ReadFile(m_path), Long(static_cast<std::int32_t>(c.titlesKept.size())) +
                                        (c.titlesKept.empty() ? "" : kGood));
        // Later saves replace the repaired file only; the backup stays.
        CPlayItem extra{"/x", 1};
        // In the cases that kept nothing there is no "Good" yet, so this call also has to create
        // the title.
        ASSERT_TRUE(diction.AddItem("Good", "x", extra));
        ASSERT_TRUE(diction.Save(m_path));
        EXPECT_EQ(ReadFile(m_path + ".bak"), c.bytes);
        // Still the one message from loading: neither making the backup nor saving twice adds
        // another.
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_TRUE(StrayFiles().empty());
    }
}

// The backup is tied to overwriting the damaged path. The other file gets the repaired content,
// count 1 instead of 2, and needs no backup because nothing damaged is replaced there.
TEST_F(MalformedFile, SavingElsewhereLeavesTheDamagedFileAlone) {
    const std::string damaged = Long(2) + kGood;
    WriteFile(m_path, damaged);
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    const std::string other = (m_dir / "other.plt").string();
    ASSERT_TRUE(diction.Save(other));
    EXPECT_EQ(ReadFile(other), Long(1) + kGood);
    EXPECT_EQ(ReadFile(m_path), damaged);
    EXPECT_FALSE(fs::exists(m_path + ".bak"));
}

// Replacing a damaged file is only allowed once its original is safe.
TEST_F(MalformedFile, NoBackupMeansNoSave) {
    const std::string damaged = Long(2) + kGood;
    WriteFile(m_path, damaged);
    fs::create_directories(m_path + ".bak/occupied");  // a non-empty folder cannot be replaced by a file
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    // Drops the notice from loading, so the single message counted below is the one from the
    // refused save.
    m_messages.clear();

    EXPECT_FALSE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), damaged);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("not saved"), std::string::npos) << m_messages[0];

    // With the obstacle gone the same object saves without a reload. The failed attempt must
    // therefore keep both the titles and the knowledge that a backup is still owed.
    fs::remove_all(m_path + ".bak");
    EXPECT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path + ".bak"), damaged);
    EXPECT_EQ(ReadFile(m_path), Long(1) + kGood);
}

// A count of zero or less means none: that title is empty, the titles after
// it are read, and the file is not damaged.
TEST_F(MalformedFile, NonPositiveCountsMeanNone) {
    struct NoneCase {
        const char* label;
        std::string bytes;
        std::vector<std::string> titles;
        // Differs from the input where a count was negative: it is written back as 0, so Long(-3)
        // after "Neg" becomes Long(0).
        std::string savedBack;
    };
    const std::string empty = Str("Neg") + Long(0);
    // "Neg" stands before other titles as well as last, which shows that reading goes on right
    // after the count with no entry bytes skipped. INT32_MIN is the edge value that has no
    // positive counterpart in 32 bits. A title count of -7 passes here because the file ends after
    // it; the same kind of count followed by more bytes is damage.
    const std::vector<NoneCase> cases = {
        {"negative entry count, then a title", Long(3) + Str("Neg") + Long(-3) + kGood + Str("Last") + Long(1) +
                                                   Entry("z", "/z", 0),
         {"Neg", "Good", "Last"}, Long(3) + empty + kGood + Str("Last") + Long(1) + Entry("z", "/z", 0)},
        {"lowest entry count", Long(2) + kGood + Str("Neg") + Long(INT32_MIN), {"Good", "Neg"},
         Long(2) + kGood + empty},
        {"zero entry count", Long(2) + Str("Neg") + Long(0) + kGood, {"Neg", "Good"}, Long(2) + empty + kGood},
        {"negative title count alone", Long(-7), {}, Long(0)},
    };
    for (const NoneCase& c : cases) {
        SCOPED_TRACE(c.label);
        m_messages.clear();
        WriteFile(m_path, c.bytes);
        CDiction diction;
        ASSERT_TRUE(diction.Load(m_path));
        std::vector<std::string> titles;
        ASSERT_TRUE(diction.GetTitles(titles));
        EXPECT_EQ(titles, c.titles);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_TRUE(diction.LoadNotice().empty());
        ASSERT_TRUE(diction.Save(m_path));
        EXPECT_EQ(ReadFile(m_path), c.savedBack);
        // No case here may leave a backup, which is also why the loop has none to remove between
        // passes.
        EXPECT_FALSE(fs::exists(m_path + ".bak"));
    }
}

// Zero bytes is accepted silently, whereas a file of two bytes is damaged because it ends inside
// the title count. Saving turns it into the regular empty form, a four-byte count of 0.
TEST_F(MalformedFile, EmptyFileIsAnEmptyTable) {
    WriteFile(m_path, "");
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_TRUE(diction.Save(m_path));
    EXPECT_EQ(ReadFile(m_path), Long(0));
}

}  // namespace
}  // namespace playlist_test
