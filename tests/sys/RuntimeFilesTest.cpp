// Where files the program writes at run time live, and where the files it
// only reads are found. Folder modes matter here, so the checks run as a
// user who may not write what root made (see support/Unprivileged.h).
#include "platform/sys/Files.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr auto kOpen = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
constexpr auto kClosed = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

class RuntimeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pomrel-files-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::permissions(m_root, kOpen);
        m_program = m_root / "program";
        m_data = m_root / "data";
        m_home = m_root / "home";
        for (const fs::path& p : {m_program, m_data, m_home}) {
            fs::create_directories(p);
            fs::permissions(p, kOpen);
        }
        setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        setenv("HOME", m_home.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::permissions(m_program, kOpen, ec);
        fs::remove_all(m_root, ec);
    }
    void Touch(const fs::path& p, fs::perms perms) {
        std::ofstream(p) << "x";
        fs::permissions(p, perms);
    }
    // The answer as the unprivileged user sees it.
    std::string PathAsUser(const std::string& name) {
        const fs::path answer = m_root / "answer";
        fs::remove(answer);
        const bool ran = testing_support::RunAsUnprivileged([&] {
            std::ofstream(answer) << platform::RuntimeFilePath(m_program.string(), name);
            return true;
        });
        EXPECT_TRUE(ran);
        std::ifstream in(answer);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_root, m_program, m_data, m_home;
};

}  // namespace

TEST_F(RuntimeFiles, WritesBesideAWritableProgram) {
    EXPECT_EQ(PathAsUser("_playlist.plt"), (m_program / "_playlist.plt").string());
}

TEST_F(RuntimeFiles, ReadOnlyProgramFolderSendsFilesToTheUsersDataFolder) {
    fs::permissions(m_program, kClosed);
    EXPECT_EQ(PathAsUser("_playlist.plt"), (m_data / "pomrel" / "_playlist.plt").string());
    EXPECT_TRUE(fs::is_directory(m_data / "pomrel"));  // made on demand

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PathAsUser("_playlist.plt"), (m_home / ".local/share/pomrel/_playlist.plt").string());
}

TEST_F(RuntimeFiles, FileBesideAReadOnlyProgramFolder) {
    Touch(m_program / "shared.plt", kOpen & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    Touch(m_program / "locked.plt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(m_program, kClosed);
    // One the user may write is used where it is; one the user may only read
    // is not (its titles are carried over by the program instead).
    EXPECT_EQ(PathAsUser("shared.plt"), (m_program / "shared.plt").string());
    EXPECT_EQ(PathAsUser("locked.plt"), (m_data / "pomrel" / "locked.plt").string());
}

TEST_F(RuntimeFiles, ReadOnlyFilesAreFoundBesideTheProgramAndInDataFolders) {
    const fs::path cwd = m_root / "cwd";
    const fs::path share = m_root / "share";
    fs::create_directories(cwd);
    fs::create_directories(share / "pomrel-player-xp");
    const fs::path old = fs::current_path();
    fs::current_path(cwd);
    setenv("XDG_DATA_DIRS", ("relative/ignored:" + share.string()).c_str(), 1);

    EXPECT_EQ(platform::FindReadOnlyFile("Olmo.mpg", m_program.string()), "Olmo.mpg");  // nowhere: as given
    Touch(share / "pomrel-player-xp" / "Olmo.mpg", kClosed);
    EXPECT_EQ(platform::FindReadOnlyFile("Olmo.mpg", m_program.string()),
              (share / "pomrel-player-xp" / "Olmo.mpg").string());
    Touch(m_program / "Olmo.mpg", kClosed);
    EXPECT_EQ(platform::FindReadOnlyFile("Olmo.mpg", m_program.string()), (m_program / "Olmo.mpg").string());
    Touch(cwd / "Olmo.mpg", kClosed);
    EXPECT_EQ(platform::FindReadOnlyFile("Olmo.mpg", m_program.string()), "Olmo.mpg");

    unsetenv("XDG_DATA_DIRS");
    fs::current_path(old);
}
