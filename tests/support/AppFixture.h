// Shared fixtures for tests of the player itself: a Qt application for the
// whole test program, a private folder standing in for the program's own
// folder (playlist file, profile), recorded message boxes, and the run loop
// driven with a bound.
#pragma once

#include "app/TavrinApp.h"
#include "playback/TavrinDoc.h"
#include "platform/sys/Seams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMainFrame;

namespace testing_support {

// Folder of the generated test media (POMREL_TEST_MEDIA).
std::filesystem::path MediaDir();
std::filesystem::path SampleFile();  // the generated Olmo.mpg

// Handles Qt events (and nothing else) for about ms milliseconds.
void ProcessEvents(int ms);

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the application with the given arguments (after the program name).
    CTavrinApp& MakeApp(const std::vector<std::string>& args);
    // Starts it (InitInstance); the application exists after MakeApp.
    BOOL Start(const std::vector<std::string>& args = {});
    // Runs the application's own run loop until it ends, or until done()
    // holds (then the main window is closed), or until timeoutMs passes
    // (then the window is closed too and the result says so).
    struct RunResult {
        bool ended = false;       // the loop ended by itself
        bool conditionMet = false;
        bool timedOut = false;
    };
    RunResult RunLoop(int timeoutMs, std::function<bool()> done = {});

    CTavrinDoc* Doc() const;
    CMainFrame* Frame() const;
    // Sends a command as a key, button or menu would.
    void Command(UINT id);
    // Closes what is still open and ends the application.
    void Finish();

    std::filesystem::path m_dir;  // private folder; also the current folder
    std::vector<std::string> m_messages;  // message boxes shown, in order
    std::unique_ptr<CTavrinApp> m_app;
    // Message boxes are recorded into m_messages instead of shown; reset()
    // lets the real ones up.
    std::optional<platform::ScopedSeams> m_seams;

private:
    // The program's file name is in the private folder.
    std::optional<platform::ScopedSeams> m_program;
    std::filesystem::path m_oldCwd;
    bool m_finished = false;
};

}  // namespace testing_support
