// The seams record: a guard's answers sit over the older ones, and when a
// guard ends the record is what the guards still living make it, whatever
// order they end in (a fixture replaces its answer while a test's own is up).
#include "platform/sys/Seams.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::string g_answeredBy;

// A shell answer that records which guard gave it.
platform::Seams ShellAnsweredBy(const char* who) {
    return {.shellOpen = [who](const std::string&) {
        g_answeredBy = who;
        return true;
    }};
}

// Who answers a shell open now; "desktop" when no guard does.
std::string ShellAnswerer() {
    const platform::ShellOpenHandler answer = platform::CurrentSeams().shellOpen;
    if (!answer) return "desktop";
    answer("http://example.org/");
    return g_answeredBy;
}

TEST(Seams, TheNewestLivingGuardAnswersAndOthersKeepTheirQuestions) {
    EXPECT_EQ(ShellAnswerer(), "desktop");
    std::optional<platform::ScopedSeams> fixture(ShellAnsweredBy("fixture"));
    {
        const platform::ScopedSeams boxes({.messageBox = [](const auto&) { return 1; }});
        EXPECT_EQ(ShellAnswerer(), "fixture") << "a guard leaves the questions it does not answer";
        const platform::ScopedSeams test(ShellAnsweredBy("test"));
        EXPECT_EQ(ShellAnswerer(), "test");
        // The fixture replaces its answer under the test's own.
        fixture.emplace(ShellAnsweredBy("fixture again"));
        EXPECT_EQ(ShellAnswerer(), "fixture again");
    }
    EXPECT_FALSE(platform::CurrentSeams().messageBox);
    EXPECT_EQ(ShellAnswerer(), "fixture again");
    fixture.reset();
    EXPECT_EQ(ShellAnswerer(), "desktop") << "nothing of an ended guard stays behind";
}

TEST(Seams, AGuardThatEndsBeforeANewerOneTakesOnlyItsOwnAnswers) {
    std::optional<platform::ScopedSeams> older(ShellAnsweredBy("older"));
    std::optional<platform::ScopedSeams> newer(ShellAnsweredBy("newer"));
    older.reset();
    EXPECT_EQ(ShellAnswerer(), "newer");
    newer.reset();
    EXPECT_EQ(ShellAnswerer(), "desktop");
}

}  // namespace
