/*
 * Checks the two commands that open files through a dialog: ID_OPEN_FILES, which turns the choice
 * into the title "Default Files" and plays it, and ID_FILE_OPEN, which opens a single file. A seam
 * answers in place of the dialog and usually records the request, so a test can examine both what
 * the player asked for and what it did with the answer. The seam must be in place before the
 * command is sent. Some cases also change the reported system version, on which the play order and
 * the filter depend.
 */
#include "FrameFixture.h"

#include "platform/afx/FileDialog.h"
#include "res/Resource.h"

#include <filesystem>
#include <optional>
#include <fstream>

namespace frame_tests {
namespace {

namespace fs = std::filesystem;

// Platform VER_PLATFORM_WIN32_WINDOWS with version 4.10 is how Windows 98 reports itself.
OSVERSIONINFOA Windows98() {
    OSVERSIONINFOA info;
    info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    info.dwMajorVersion = 4;
    info.dwMinorVersion = 10;
    return info;
}

class OpenTest : public FrameTest {
protected:
    // The dialog's answer holds a pointer to this fixture, so it is dropped before the base class
    // takes the player down.
    void TearDown() override {
        m_choice.reset();
        FrameTest::TearDown();
    }
    // Answers the next dialogs with these files of the private folder.
    void Choose(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) {
            Touch(n);
            paths.push_back((m_dir / n).string());
        }
        // The paths are captured by value because the dialog asks for them after Choose has
        // returned. Emplacing again ends the previous answer, while m_requests goes on growing.
        m_choice.emplace(platform::Seams{.fileDialog = [this, paths](const platform::FileDialogRequest& r) {
            m_requests.push_back(r);
            return paths;
        }});
    }
    // The open dialog's answer, replaced by the next one.
    std::optional<platform::ScopedSeams> m_choice;
    // Lists a title's items as pairs of name and stored position, in the order that GetList gives
    // them.
    std::vector<std::pair<std::string, long>> Title(const std::string& title) {
        std::vector<std::string> names;
        m_app->m_diction.GetList(title, names);
        std::vector<std::pair<std::string, long>> out;
        for (const auto& n : names) {
            CPlayItem item;
            m_app->m_diction.GetItem(title, n, item);
            out.emplace_back(n, item.m_nPosition);
        }
        return out;
    }
    std::vector<platform::FileDialogRequest> m_requests;
};

// The names as the dialog returns them, and the order in which the title must hold them.
struct OrderCase {
    bool windows98;
    std::vector<std::string> listed;
    std::vector<std::string> played;
};

class OpenFilesOrderTest : public OpenTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OpenFilesOrderTest, TitleDefaultFilesFollowsTheSystemsListingOrder) {
    const OrderCase& c = GetParam();
    const OSVERSIONINFOA old = Windows98();
    // The version is set before the player starts, so start-up and the command see the same
    // system.
    if (c.windows98) AnswerVersion(&old);
    StartOn();
    Choose(c.listed);
    Command(ID_OPEN_FILES);
    const auto title = Title("Default Files");
    ASSERT_EQ(title.size(), c.played.size());
    for (size_t i = 0; i < title.size(); ++i) {
        EXPECT_EQ(title[i].first, c.played[i]);
        // Positions count from 0 without gaps. The item at position 0 is already running when
        // m_nPlayIndex is 1.
        EXPECT_EQ(title[i].second, static_cast<long>(i));
    }
    EXPECT_EQ(Doc()->m_szPath, (m_dir / c.played[0]).string());
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_EQ(m_app->m_strPlayTitle, "Default Files");
    EXPECT_EQ(m_app->m_nPlayIndex, 1);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_TRUE(m_requests[0].multiSelect);
    EXPECT_EQ(m_requests[0].filter.find("*.jpg") != std::string::npos, !c.windows98);
}

// By default c, a, b is sorted to a, b, c; on Windows 98 the list a, b, c comes out back to front.
// A single file passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Systems, OpenFilesOrderTest,
    ::testing::Values(OrderCase{false, {"c.mpg", "a.mpg", "b.mpg"}, {"a.mpg", "b.mpg", "c.mpg"}},
                      OrderCase{true, {"a.mpg", "b.mpg", "c.mpg"}, {"c.mpg", "b.mpg", "a.mpg"}},
                      OrderCase{false, {"one.wav"}, {"one.wav"}}));

TEST_F(OpenTest, CancelLeavesTheMediumStoppedAndTheTitleAlone) {
    StartOn();
    Command(ID_PLAY);
    m_app->m_diction.AddTitle("Default Files", CPlayGroup());
    CPlayItem old("/old.mpg", 0);
    m_app->m_diction.AddItem("Default Files", "old.mpg", old);
    // An empty list is the dialog's cancel. Playback was running before the command, so Stopped
    // shows that opening the dialog stops it and cancelling does not resume it.
    const platform::ScopedSeams seams(
        {.fileDialog = [](const platform::FileDialogRequest&) { return std::vector<std::string>{}; }});
    Command(ID_OPEN_FILES);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
    EXPECT_EQ(Title("Default Files").size(), 1u);
}

TEST_F(OpenTest, CtrlOOpensTheChosenFileAndRemembersIt) {
    StartOn();
    m_app->m_strPlayTitle = "Default Files";  // an unrelated played title must not win
    // Two files are offered, but only the first is opened and remembered, and no title starts to
    // play.
    Choose({"picked.mpg", "second.mpg"});
    Command(ID_FILE_OPEN);
    EXPECT_EQ(Doc()->m_szPath, (m_dir / "picked.mpg").string());
    ASSERT_FALSE(m_app->GetRecentFiles().empty());
    EXPECT_EQ(m_app->GetRecentFiles().front(), (m_dir / "picked.mpg").string());
    EXPECT_EQ(m_app->m_nPlayCount, 0);
}

TEST_F(OpenTest, TheFirstFilterShowsEveryTypeThePlayerOpens) {
    const OSVERSIONINFOA old = Windows98();
    for (const bool windows98 : {false, true}) {
        AnswerVersion(windows98 ? &old : nullptr);
        StartOn();
        Choose({"cancelled.mpg"});
        // Replaces the answer that Choose has just set. Both dialogs are cancelled, since only
        // their recorded filters matter here.
        m_choice.emplace(platform::Seams{.fileDialog = [this](const platform::FileDialogRequest& r) {
            m_requests.push_back(r);
            return std::vector<std::string>{};
        }});
        Command(ID_OPEN_FILES);
        Command(ID_FILE_OPEN);
        AnswerVersion(nullptr);
    }
    // Two systems times two commands.
    ASSERT_EQ(m_requests.size(), 4u);
    for (const platform::FileDialogRequest& r : m_requests) {
        // "Label (patterns)|patterns|...": the label names what the patterns match.
        const std::size_t open = r.filter.find('(');
        // In "Media (*.mpg;*.dat)|*.mpg;*.dat|" the bracket opens at 6 and closes at 18. The
        // label's list is the 11 characters from 7, and the patterns are the 11 characters from 20
        // up to the next bar at 31.
        const std::size_t close = r.filter.find(")|");
        ASSERT_NE(close, std::string::npos) << r.filter;
        const std::string shown = r.filter.substr(open + 1, close - open - 1);
        const std::string patterns = r.filter.substr(close + 2, r.filter.find('|', close + 2) - close - 2);
        EXPECT_EQ(shown, patterns);
        // The semicolon marks the end of a pattern, so a longer extension cannot match by its
        // beginning. One is added to the patterns so that the last of them is found too.
        for (const char* type : {"*.mpg;", "*.dat;", "*.avi;", "*.wav;", "*.mp3;", "*.mid;", "*.mp4;", "*.mkv;",
                                 "*.ogg;", "*.flac;"}) {
            EXPECT_NE((patterns + ";").find(type), std::string::npos) << type << " in " << patterns;
        }
    }
}

}  // namespace
}  // namespace frame_tests
