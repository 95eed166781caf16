// A failure of the graph reaches the user as its message and the log as one
// error line with the graph's cause, at the default level.
#include "platform/sys/Log.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

#include <sstream>

using testing_support::ScriptedPlayerTest;

namespace {

const std::string kCantPlay =
    "Harnock Pomrel Player can't play this file.\n\n(1) Player may not recognize this file type. \n"
    "(2) This file in the CD-ROM maybe damaged.\n(3) Your CD-ROM/DVD drive can't read vcd files.";

// The log's lines (standard error at the default level) while `act` runs.
std::vector<std::string> LogLinesOf(const std::function<void()>& act) {
    const platform::LogLevel previous = platform::SetLogLevel(platform::LogLevel::Error);
    testing::internal::CaptureStderr();
    act();
    std::istringstream text(testing::internal::GetCapturedStderr());
    platform::SetLogLevel(previous);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("pomrel ", 0) == 0) lines.push_back(line);
    return lines;
}

struct FailureCase {
    const char* name;
    bool duringPlayback;  // else at opening
    std::string cause;    // what the graph says; empty: it knows only the code
    std::string message;
    std::string logLine;  // %s: the medium's path
};

class FailureReport : public ScriptedPlayerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureReport, ShowsItsMessageAndLogsOneErrorLineWithTheCause) {
    const FailureCase& c = GetParam();
    StartOn();
    std::string path = "bad.txt";
    std::function<void()> fail = [&] { EXPECT_EQ(m_app->OpenDocumentFile("bad.txt"), nullptr); };
    m_configure = [&](platform::ScriptedGraph& g) {
        g.renderResults["bad.txt"] = VFW_E_UNSUPPORTED_STREAM;
        g.failureCause = c.cause;
    };
    if (c.duringPlayback) {
        Doc()->OnPlay();
        path = Doc()->m_szPath;
        Graph()->position = 3.0;
        Graph()->failureCause = c.cause;
        fail = [&] {
            Graph()->QueueEvent(EC_ERRORABORT, VFW_E_UNSUPPORTED_STREAM);
            Doc()->HandleGraphEvent();
        };
    }
    const std::vector<std::string> lines = LogLinesOf(fail);
    EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
    char expected[512];
    std::snprintf(expected, sizeof expected, c.logLine.c_str(), path.c_str());
    EXPECT_EQ(lines, std::vector<std::string>{expected});
    if (c.duringPlayback) {
        EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
        EXPECT_EQ(Graph()->position, 0);
    } else {
        EXPECT_EQ(Doc()->m_nState, PlaybackState::NoMedia);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Playback, FailureReport,
    testing::Values(
        // The open message keeps its text: the cause is for the log.
        FailureCase{"OpenNotMedia", false, "Could not determine type of stream.", kCantPlay,
                    "pomrel error playback: cannot open \"%s\": Could not determine type of stream."},
        // An error in the middle of playback says the same, and why.
        FailureCase{"PlaybackAborted", true, "This file is invalid and cannot be played.",
                    kCantPlay + "\n\nThis file is invalid and cannot be played.",
                    "pomrel error playback: playing \"%s\" failed: This file is invalid and cannot be played."},
        // A graph that knows no more than the code still says which.
        FailureCase{"PlaybackAbortedWithoutWords", true, "", kCantPlay + "\n\nerror 0x80040265",
                    "pomrel error playback: playing \"%s\" failed: error 0x80040265"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScriptedPlayerTest, AUserAbortStopsWithoutAMessage) {
    StartOn();
    Doc()->OnPlay();
    const std::vector<std::string> lines = LogLinesOf([&] {
        Graph()->QueueEvent(EC_USERABORT);
        Doc()->HandleGraphEvent();
    });
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
}

}  // namespace
