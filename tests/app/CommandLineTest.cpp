#include "app/PlayerCommandLineInfo.h"
#include "platform/afx/WinApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs the application's parsing over the words after the program name.
CPlayerCommandLineInfo Parse(const std::vector<std::string>& words) {
    std::vector<std::string> argv{"pomrel"};
    argv.insert(argv.end(), words.begin(), words.end());
    platform::SetCommandLine(argv);
    // The parsing is the framework's; the loop is never run here.
    struct ParsingApp : CWinApp {
        int Run() override { return ExitInstance(); }
    } app;
    CPlayerCommandLineInfo info;
    app.ParseCommandLine(info);
    return info;
}

}  // namespace

TEST(CommandLine, FileAndControlFile) {
    struct Case {
        std::vector<std::string> words;
        std::string file;
        bool control;
        std::string controlFile;
    };
    const Case cases[] = {
        {{"movie.mpg"}, "movie.mpg", false, ""},
        {{"movie.mpg", "/c", "setup.ini"}, "movie.mpg", true, "setup.ini"},
        {{"/c", "setup.ini"}, "", true, "setup.ini"},
        {{"-c", "setup.ini"}, "", true, "setup.ini"},
        // The switch is never cleared: the second plain word wins.
        {{"/c", "one.ini", "two.ini"}, "", true, "two.ini"},
        // The switch is case-sensitive; other switches are the framework's.
        {{"/C", "movie.mpg"}, "movie.mpg", false, ""},
        // An absolute path is a file, not a switch.
        {{"/tmp/movie.mpg"}, "/tmp/movie.mpg", false, ""},
        {{}, "", false, ""},
    };
    for (const Case& c : cases) {
        const CPlayerCommandLineInfo info = Parse(c.words);
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bControlFile, c.control);
        EXPECT_EQ(info.m_strControlFile, c.controlFile);
    }
}

TEST(CommandLine, AnExistingFileWhoseNameBeginsWithADashIsAFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("pomrel-cmdline-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    std::ofstream("-take.mpg") << "x";

    const CPlayerCommandLineInfo file = Parse({"-take.mpg", "-c", "setup.ini"});
    EXPECT_EQ(file.m_strFileName, "-take.mpg");
    EXPECT_TRUE(file.m_bControlFile);
    // A dashed word that names nothing stays a switch.
    EXPECT_EQ(Parse({"-other.mpg"}).m_strFileName, "");

    fs::current_path(old);
    fs::remove_all(folder);
}
