/*
 * Maps drive letters onto a temporary folder through an environment variable and checks that
 * Win32-style drive, search and path calls resolve against it. The fixture builds the folder and
 * sets the variable before each test, then undoes both. A search runs from FindFirstFileA through
 * FindNextFileA to FindClose, and its handle is dead after that.
 */
#include "platform/sys/Drives.h"
#include "platform/sys/FindFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pomrel-drives-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the template must be a writable
        // array.
        m_root = mkdtemp(tmpl);
        fs::create_directories(m_root / "Disc" / "MpegAV");
        for (const char* name : {"avseq02.dat", "AVSEQ01.DAT", "readme.txt", "Avseq03.Dat"}) {
            std::ofstream(m_root / "Disc" / "MpegAV" / name) << "x";
        }
        // Letters may be lower case, and g counts as a drive although its folder does not exist.
        setenv("POMREL_DRIVES", ("E=" + (m_root / "Disc").string() + ";g=/nowhere").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("POMREL_DRIVES");
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing.
        fs::remove_all(m_root, ec);
    }
    fs::path m_root;
};

TEST_F(DrivesTest, SettingNamesTheLettersBesideTheSystemDrive) {
    const DWORD mask = GetLogicalDrives();
    // Bit 0 stands for A, so C, E and G are bits 2, 4 and 6.
    EXPECT_EQ(mask, (1u << 2) | (1u << 4) | (1u << 6));  // C:, E:, G:
    EXPECT_EQ(platform::DriveRoot('e'), (m_root / "Disc").string());
    EXPECT_EQ(platform::DriveRoot('D'), "");
}

TEST_F(DrivesTest, SearchMatchesWithoutCaseInNameOrder) {
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA("E:\\MPEGAV\\*.dat", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::string> names{data.cFileName};
    while (FindNextFileA(search, &data)) names.push_back(data.cFileName);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(names, (std::vector<std::string>{"AVSEQ01.DAT", "avseq02.dat", "Avseq03.Dat"}));
    EXPECT_FALSE(FindClose(search));
}

TEST_F(DrivesTest, MissingDrivesFoldersAndFilesFail) {
    WIN32_FIND_DATAA data;
    for (const char* pattern : {"D:\\MPEGAV\\*.dat", "G:\\MPEGAV\\*.dat", "E:\\VCD\\*.dat", "E:\\MPEGAV\\*.mpg"}) {
        EXPECT_EQ(FindFirstFileA(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
        EXPECT_NE(GetLastError(), ERROR_SUCCESS) << pattern;
    }
    EXPECT_FALSE(FindNextFileA(12345678, &data));
}

TEST_F(DrivesTest, DriveFormBecomesTheRealPath) {
    EXPECT_EQ(platform::NativePath("E:\\mpegav\\AVSEQ02.DAT"), (m_root / "Disc" / "MpegAV" / "avseq02.dat").string());
    EXPECT_EQ(platform::NativePath("/already/native.mpg"), "/already/native.mpg");
    // An unmapped letter gives an empty string, not the input.
    EXPECT_EQ(platform::NativePath("Q:\\MPEGAV\\x.dat"), "");
}

}  // namespace
