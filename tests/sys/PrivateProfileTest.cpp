/*
 * Exercises GetPrivateProfileStringA on real files. The fixture writes a control file full of edge
 * cases into a temporary folder and makes that folder current; the tests then look values up by
 * section and key. They check the returned text and length, the bounds of the buffer, input that
 * never ends, and rereading after a change. The working directory belongs to the whole process, so
 * TearDown has to put it back.
 */
#include "platform/sys/PrivateProfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A control file in its own temporary folder; the test also runs from that
// folder so that a bare file name is found there.
class PrivateProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name gives each test of this fixture its own folder, so two of them running at
        // once do not overwrite each other's setup.ini.
        m_dir = fs::temp_directory_path() /
                ("profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_oldCwd = fs::current_path();
        fs::current_path(m_dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the test body reads it.
        std::ofstream(m_dir / "setup.ini", std::ios::binary) << Contents();
    }
    void TearDown() override {
        // Leave the folder before removing it; otherwise the process would stand in a deleted
        // directory and the next SetUp could not read its current path.
        fs::current_path(m_oldCwd);
        fs::remove_all(m_dir);
    }

    // Starts with a UTF-8 byte order mark. Names recur in another case ("Keyboard" and "keyboard",
    // "[Control]" and "[control]") to show that the first one wins. The NUL is added as a counted
    // string, because appending a plain literal would stop at it.
    static std::string Contents() {
        return std::string("\xEF\xBB\xBF") +
        "; a comment line\n"
        "top=before any section\n"
        "[Control]\n"
        "Keyboard = disable  \n"
        "vbar=\tenable\t\r\n"
        "   ;autoexit=true\n"
        "statusbar=\"  hide \"\n"
        "fixed=\"true\n"
        "quotes=\"\"\n"
        "single=\"\n"
        "empty=\n"
        "novalue\n"
        "keyboard=second\n"
        "  [ window ]  trailing\n"
        "mode=fullscreen\n"
        "long=" + std::string(300, 'x') + "\n"
        "[control]\n"
        "autoexit=true\n"
        "[media]\n"
        "rate = 1.5 ; not a comment\n"
        "[nul]\n"
        "mode=full" + std::string(1, '\0') + "screen\n";
    }

    fs::path m_dir;
    fs::path m_oldCwd;
};

// One lookup and the text it must give. A null file stands for the full path of setup.ini; a null
// key or default goes to the call as it is.
struct Case {
    const char* label;
    const char* section;
    const char* key;
    const char* defaultText;
    const char* file;
    std::string expected;
};

TEST_F(PrivateProfileTest, ReadsValuesAsTheOldCallDid) {
    // Shows that trimming comes before cutting: 280 letters remain after the trim and 255 after
    // the cut. Cutting first would leave only 253 letters behind the two blanks.
    const std::string longDefault = "  " + std::string(280, 'd') + "  ";
    const Case cases[] = {
        {"section and key ignore case", "CONTROL", "keyboard", "enable", "setup.ini", "disable"},
        {"blanks and tabs trimmed", "control", "vbar", "x", "setup.ini", "enable"},
        {"comment line is no key", "control", "autoexit", "false", "setup.ini", "false"},
        {"second section of the same name ignored", "control", "autoexit", "false", "setup.ini", "false"},
        {"first duplicate key wins", "control", "keyboard", "", "setup.ini", "disable"},
        {"matching quotes removed, inside kept", "control", "statusbar", "", "setup.ini", "  hide "},
        {"unmatched quote kept", "control", "fixed", "", "setup.ini", "\"true"},
        {"empty quotes give empty", "control", "quotes", "d", "setup.ini", ""},
        {"a lone quote is kept", "control", "single", "d", "setup.ini", "\""},
        {"empty value is not the default", "control", "empty", "d", "setup.ini", ""},
        {"line without equals is no key", "control", "novalue", "d", "setup.ini", "d"},
        {"key before any section unseen", "", "top", "d", "setup.ini", "d"},
        {"section name trimmed, text after bracket ignored", "Window", "mode", "normal", "setup.ini", "fullscreen"},
        {"value cut to size - 1", "window", "long", "", "setup.ini", std::string(255, 'x')},
        {"semicolon inside a value kept", "media", "rate", "1.0", "setup.ini", "1.5 ; not a comment"},
        {"absent key gives default", "media", "loop", "none", "setup.ini", "none"},
        {"a value ends at a NUL byte", "nul", "mode", "", "setup.ini", "full"},
        {"absent section gives default", "audio", "volume", "-1000", "setup.ini", "-1000"},
        {"absent file gives default", "control", "keyboard", "enable", "missing.ini", "enable"},
        {"full path works too", "window", "mode", "", nullptr, "fullscreen"},
        {"default trimmed", "audio", "mute", "  false \t", "setup.ini", "false"},
        {"default cut to size - 1", "audio", "mute", longDefault.c_str(), "setup.ini", std::string(255, 'd')},
        {"null default reads as empty", "audio", "mute", nullptr, "setup.ini", ""},
        {"null key gives default", "control", nullptr, "d", "setup.ini", "d"},
    };
    const std::string fullPath = (m_dir / "setup.ini").string();
    for (const Case& c : cases) {
        char buffer[256];
        // Refilled for each row, so that text left by the previous row cannot pass for a right
        // answer.
        std::memset(buffer, '#', sizeof buffer);
        const DWORD copied = GetPrivateProfileStringA(c.section, c.key, c.defaultText, buffer, sizeof buffer,
                                                      c.file ? c.file : fullPath.c_str());
        EXPECT_EQ(std::string(buffer), c.expected) << c.label;
        // The returned count leaves out the terminator: "disable" gives 7, and a cut value gives
        // 255 for the 256-byte buffer.
        EXPECT_EQ(copied, c.expected.size()) << c.label;
    }
}

TEST_F(PrivateProfileTest, TinyBuffersNeverOverflow) {
    // The '#' bytes act as guards. Size 0 must write nothing, size 1 has room for the terminator
    // alone, and size 3 takes "di" and a terminator, leaving the fourth byte untouched.
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(GetPrivateProfileStringA("control", "keyboard", "", buffer, 0, "setup.ini"), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetPrivateProfileStringA("control", "keyboard", "", buffer, 1, "setup.ini"), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(GetPrivateProfileStringA("control", "keyboard", "", buffer, 3, "setup.ini"), 2u);
    EXPECT_EQ(std::string(buffer), "di");
    EXPECT_EQ(buffer[3], '#');
    EXPECT_EQ(GetPrivateProfileStringA("control", "keyboard", "", nullptr, 3, "setup.ini"), 0u);
}

// Falls back to "default", a text that setup.ini never holds as a value, so callers can tell a
// missing key from a found one.
std::string Read(const char* section, const char* key, const char* file) {
    char buffer[256];
    GetPrivateProfileStringA(section, key, "default", buffer, sizeof buffer, file);
    return buffer;
}

TEST_F(PrivateProfileTest, FilesThatNeverEndAreReadOnlyAsFarAsAProfileCanReach) {
    // Asserted, because without the pipe the lookups below would also give "default", merely for
    // an absent file.
    ASSERT_EQ(mkfifo("pipe.ini", 0600), 0);
    // Past the first mebibyte nothing is seen; what comes before is.
    std::ofstream("huge.ini", std::ios::binary)
        << "[control]\nkeyboard=disable\n" << std::string(1 << 20, ';') << "\nvbar=disable\n";
    const auto started = std::chrono::steady_clock::now();
    // The 17 rounds make 68 lookups under one two-second limit, so even a wait of 30 ms in each
    // would be noticed.
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(Read("control", "keyboard", "/dev/zero"), "default");
        EXPECT_EQ(Read("control", "keyboard", "pipe.ini"), "default");  // no writer: no wait
        EXPECT_EQ(Read("control", "keyboard", "huge.ini"), "disable");
        EXPECT_EQ(Read("control", "vbar", "huge.ini"), "default");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(PrivateProfileTest, AChangedFileIsReadAgain) {
    // Settled in the past, so that the reader may keep what it read.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time("setup.ini", past);
    EXPECT_EQ(Read("control", "keyboard", "setup.ini"), "disable");
    // Asked again so that this answer may come from what the first lookup kept.
    EXPECT_EQ(Read("control", "keyboard", "setup.ini"), "disable");
    // Rewritten with the same length: only its contents changed.
    std::ofstream("setup.ini", std::ios::binary)
        << "[control]\nkeyboard=enabled\n" << std::string(Contents().size() - 27, ' ');
    // The two new lines take 10 + 17 = 27 bytes and blanks fill the rest. If the sizes differed,
    // the next lookup would no longer prove that a change of equal length is noticed.
    ASSERT_EQ(std::filesystem::file_size("setup.ini"), Contents().size());
    EXPECT_EQ(Read("control", "keyboard", "setup.ini"), "enabled");
    // Only the time moves now, again to a settled moment, and the answer must stay the same.
    std::filesystem::last_write_time("setup.ini", past + std::chrono::minutes(1));
    EXPECT_EQ(Read("control", "keyboard", "setup.ini"), "enabled");
    std::filesystem::remove("setup.ini");
    EXPECT_EQ(Read("control", "keyboard", "setup.ini"), "default");
}

}  // namespace
