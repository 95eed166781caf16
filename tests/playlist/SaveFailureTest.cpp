#include "PlaylistFixture.h"

#include "playlist/Diction.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace playlist_test {
namespace {

using SaveFailure = PlaylistFixture;

const std::string kOld = Long(1) + Str("Old") + Long(1) + Entry("a", "/a.mpg", 0);

// A dictionary whose file would be about a megabyte.
void MakeLarge(CDiction& diction) {
    CPlayItem item{std::string(1 << 20, 'x'), 1};
    ASSERT_TRUE(diction.AddItem("Big", "big", item));
}

// Holds the process's file-size limit low for its lifetime; writes beyond it
// fail (for root too) instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit low = m_old;
        low.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(SaveFailure, WriteThatCannotFinishLeavesTheOldFile) {
    WriteFile(m_path, kOld);
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    MakeLarge(diction);
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Set());
        EXPECT_FALSE(diction.Save(m_path));
    }
    EXPECT_EQ(ReadFile(m_path), kOld);
    EXPECT_TRUE(StrayFiles().empty());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find(m_path), std::string::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find("left as it was"), std::string::npos) << m_messages[0];
    EXPECT_FALSE(diction.LastError().empty());

    // Nothing was lost in memory: the next save succeeds.
    EXPECT_TRUE(diction.Save(m_path));
    CDiction reread;
    ASSERT_TRUE(reread.Load(m_path));
    CPlayItem item;
    EXPECT_TRUE(reread.GetItem("Old", "a", item));
    EXPECT_TRUE(reread.GetItem("Big", "big", item));
}

// A playlist file the user may write in a folder the user may not (a shared
// copy of the program): saved in place and flushed, its mode kept, nothing
// left beside it.
TEST_F(SaveFailure, WritableFileInReadOnlyFolderIsSavedInPlace) {
    WriteFile(m_path, kOld);
    const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    fs::permissions(m_path, shared);
    // Root's folder is closed to "nobody"; another user closes it to itself.
    if (geteuid() != 0) fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = testing_support::RunAsUnprivileged([this] {
        CDiction diction;
        CPlayItem item{"/b", 1};
        return diction.Load(m_path) && diction.AddItem("Old", "b", item) && diction.Save(m_path) &&
               m_messages.empty();
    });
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFile(m_path), Long(1) + Str("Old") + Long(2) + Entry("a", "/a.mpg", 0) + Entry("b", "/b", 1));
    EXPECT_EQ(fs::status(m_path).permissions(), shared);
    EXPECT_TRUE(StrayFiles().empty());
}

TEST_F(SaveFailure, MissingFolderIsReported) {
    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    EXPECT_FALSE(diction.Save((m_dir / "no-such-folder" / "_playlist.plt").string()));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("no-such-folder"), std::string::npos) << m_messages[0];
}

TEST_F(SaveFailure, ReplacementKeepsPermissionsAndLinks) {
    const std::string real = (m_dir / "real.plt").string();
    WriteFile(real, kOld);
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.plt", m_path);

    CDiction diction;
    ASSERT_TRUE(diction.Load(m_path));
    CPlayItem item{"/b", 1};
    ASSERT_TRUE(diction.AddItem("Old", "b", item));
    ASSERT_TRUE(diction.Save(m_path));

    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadFile(real), Long(1) + Str("Old") + Long(2) + Entry("a", "/a.mpg", 0) + Entry("b", "/b", 1));
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace playlist_test
