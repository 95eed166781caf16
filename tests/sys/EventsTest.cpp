// The event stream is read by programs that wait on it: every event is one
// whole, numbered line, even when threads post at once, and a detail with a
// line break cannot forge a second event.
#include "platform/sys/Events.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The stream is opened once per process, so each case posts from a child.
template <typename Body>
std::vector<std::string> LinesPostedBy(Body body, const char* name) {
    const std::string path = testing::TempDir() + name;
    // Lines left by an earlier run must not be counted as this one's.
    std::remove(path.c_str());
    const pid_t child = fork();
    if (child == 0) {
        // Set before body runs, because the first event may already open the stream.
        setenv("POMREL_EVENTS", path.c_str(), 1);
        body();
        // Skips the exit handlers the child inherited from the test program. Buffered output is
        // not flushed either, so an event counts only if it was written out by the time body
        // returned.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Events, EachEventIsOneNumberedLine) {
    const auto lines = LinesPostedBy(
        [] {
            platform::PostEvent("state", "Running");
            platform::PostEvent("painted");
            platform::PostEvent("message", "Pomrel Player XP: two\nlines\r");
            platform::PostEventF("opened", "%s (%d)", "clip.mpg", 2);
        },
        "/events-lines");
    const std::vector<std::string> expected = {"1 state Running", "2 painted", "3 message Pomrel Player XP: two lines ",
                                               "4 opened clip.mpg (2)"};
    EXPECT_EQ(lines, expected);
}

TEST(Events, ThreadsPostingAtOnceNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    const auto lines = LinesPostedBy(
        [] {
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([t] {
                    for (int i = 0; i < kEach; ++i) platform::PostEventF("tick", "thread %d event %d", t, i);
                });
            for (auto& thread : threads) thread.join();
        },
        "/events-threads");
    // 8 threads with 500 events each give 4000 lines; a torn or merged line would upset this count
    // or the fields below.
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kEach));
    std::set<std::string> seen;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::istringstream fields(lines[n]);
        std::size_t number = 0;
        std::string kind, word1, word2;
        int thread = -1, event = -1;
        fields >> number >> kind >> word1 >> thread >> word2 >> event;
        // The numbers must also rise in file order, from 1 to 4000, so taking a number and writing
        // its line have to be one step across threads.
        EXPECT_EQ(number, n + 1) << lines[n];
        EXPECT_EQ(kind, "tick") << lines[n];
        seen.insert(std::to_string(thread) + "/" + std::to_string(event));
    }
    // With 4000 lines, 4000 different thread/event pairs mean that no event was lost or written
    // twice.
    EXPECT_EQ(seen.size(), std::size_t(kThreads * kEach));
}

TEST(Events, NothingIsWrittenWhenNobodyWatches) {
    const pid_t child = fork();
    if (child == 0) {
        unsetenv("POMREL_EVENTS");
        platform::PostEvent("state", "Running");
        // The answer travels in the exit status, since an expectation failing in the child would
        // not reach the parent's results.
        _exit(platform::EventsWatched() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
