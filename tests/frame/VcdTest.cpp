/*
 * Runs the two Video CD commands against disc trees made of small files in a private folder, with
 * an environment variable mapping drive letters to those trees. Opening a disc goes through a file
 * dialog, answered here by a seam, and plays what the dialog returns. Playing a disc asks nothing:
 * it builds the "VCD Disk" title from the tracks and covers the screen. The tests set the drives
 * before they give a command, then read the results from the document, the application and the
 * windows.
 */
#include "FrameFixture.h"

#include "platform/afx/FileDialog.h"
#include "res/Resource.h"

#include <filesystem>
#include <fstream>

namespace frame_tests {
namespace {

namespace fs = std::filesystem;

class VcdTest : public FrameTest {
protected:
    // A disc tree of this many track files under the private folder.
    fs::path MakeDisc(const std::string& name, int tracks, const std::string& folder = "MPEGAV") {
        const fs::path root = m_dir / name;
        fs::create_directories(root / folder);
        for (int i = 1; i <= tracks; ++i) {
            char file[32];
            // Two digits with a leading zero, so track 1 is AVSEQ01.DAT and sorting by name keeps
            // the track order up to 99.
            std::snprintf(file, sizeof file, "AVSEQ%02d.DAT", i);
            // The temporary stream closes at the end of the statement, so the file is on disk
            // before the next one is made.
            std::ofstream(root / folder / file) << "x";
        }
        return root;
    }
    // The mapping is a list such as "D=path;E=path". The last argument lets a later call replace
    // the earlier mapping entirely, and a command given after that call sees the new drives.
    void SetDrives(const std::string& mapping) { setenv("POMREL_DRIVES", mapping.c_str(), 1); }
    std::vector<std::string> TitleNames() {
        std::vector<std::string> names;
        m_app->m_diction.GetList("VCD Disk", names);
        return names;
    }
};

TEST_F(VcdTest, OpenVcdFindsTheDiscOnEWhileDHasNone) {
    const fs::path empty = m_dir / "empty";
    fs::create_directories(empty);
    const fs::path disc = MakeDisc("disc", 2, "mpegav");  // any case, as on a disc
    SetDrives("D=" + empty.string() + ";E=" + disc.string());
    StartOn();
    // Declared before the seam that fills it by reference, so that it outlives the seam.
    platform::FileDialogRequest seen;
    const platform::ScopedSeams seams({.fileDialog = [&](const platform::FileDialogRequest& r) {
        seen = r;
        return std::vector<std::string>{(disc / "mpegav" / "AVSEQ02.DAT").string()};
    }});
    Command(ID_OPEN_VCD);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(seen.title, "Open VCD");
    // The folder is passed on in the case it has on the disc, not as the usual "MPEGAV"; on a
    // case-sensitive file system any other spelling would name nothing.
    EXPECT_EQ(seen.initialDir, (disc / "mpegav").string());
    EXPECT_EQ(seen.filter, "Video CD Files (*.dat)|*.dat|All Files (*.*)|*.*||");
    // The buffer names the disc's first track, although the dialog's answer, the second track, is
    // what plays.
    EXPECT_EQ(m_app->m_szFileBuffer, "AVSEQ01.DAT");
    EXPECT_EQ(Doc()->m_szPath, (disc / "mpegav" / "AVSEQ02.DAT").string());
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_TRUE(Frame()->IsZoomed());
}

TEST_F(VcdTest, OpenVcdWithSeveralTracksPlaysTheFirstShown) {
    const fs::path disc = MakeDisc("disc", 3);
    SetDrives("E=" + disc.string());
    StartOn();
    // Tracks 1 to 3 chosen top down, listed as the open dialog lists them:
    // the focused (last) one first.
    const platform::ScopedSeams seams({.fileDialog = [&](const platform::FileDialogRequest&) {
        return std::vector<std::string>{(disc / "MPEGAV" / "AVSEQ03.DAT").string(),
                                        (disc / "MPEGAV" / "AVSEQ01.DAT").string(),
                                        (disc / "MPEGAV" / "AVSEQ02.DAT").string()};
    }});
    Command(ID_OPEN_VCD);
    // The answer begins with track 3, so playing its first entry would fail here. All three files
    // still count as the selection.
    EXPECT_EQ(Doc()->m_szPath, (disc / "MPEGAV" / "AVSEQ01.DAT").string());
    EXPECT_EQ(m_app->m_nSelectionCount, 3);
}

TEST_F(VcdTest, NoDiscGivesTheMessageOfEachCommand) {
    const fs::path empty = m_dir / "empty";
    fs::create_directories(empty);
    SetDrives("D=" + empty.string());
    StartOn();
    Command(ID_PLAY);
    // Stays false only if both commands give up before a dialog is opened.
    bool asked = false;
    const platform::ScopedSeams seams({.fileDialog = [&](const platform::FileDialogRequest&) {
        asked = true;
        return std::vector<std::string>{};
    }});
    CRect before;
    Frame()->GetWindowRect(&before);
    Command(ID_OPEN_VCD);
    Command(ID_PLAY_VCD);
    EXPECT_FALSE(asked);
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Error: Can't find VCD disk!");
    EXPECT_EQ(m_messages[1], "Can't Find VCD Disk!");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
    CRect after;
    Frame()->GetWindowRect(&after);
    // The failed play command must not have enlarged the window to cover the screen.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Width(), before.Width());
}

TEST_F(VcdTest, PlayVcdMakesTheTitleAndCoversTheScreen) {
    const fs::path disc = MakeDisc("disc", 2);
    SetDrives("E=" + disc.string());
    StartOn();
    // Needed for the checks below: a status bar that was already off would prove nothing about its
    // being hidden.
    ASSERT_TRUE(Doc()->m_bProgressBar);
    Command(ID_PLAY_VCD);
    ASSERT_TRUE(m_messages.empty());
    EXPECT_EQ(TitleNames(), (std::vector<std::string>{"AVSEQ01.DAT", "AVSEQ02.DAT"}));
    CPlayItem item;
    ASSERT_TRUE(m_app->m_diction.GetItem("VCD Disk", "AVSEQ02.DAT", item));
    EXPECT_EQ(item.m_strLocation, (disc / "MPEGAV" / "AVSEQ02.DAT").string());
    // Positions count from zero, so the second track is at 1.
    EXPECT_EQ(item.m_nPosition, 1);
    EXPECT_EQ(Doc()->m_szPath, (disc / "MPEGAV" / "AVSEQ01.DAT").string());
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    EXPECT_EQ(m_app->m_strPlayTitle, "VCD Disk");
    EXPECT_TRUE(Doc()->m_bWindowless);
    EXPECT_EQ(Frame()->GetStyle() & WS_CAPTION, 0u);
    CRect window;
    Frame()->GetWindowRect(&window);
    EXPECT_EQ(window.left, -2);
    EXPECT_EQ(window.top, -2);
    // Starting at -2, a width of kScreenW + 6 ends at kScreenW + 4, so the window overlaps the
    // screen by 2 pixels on the left and 4 on the right. The height works the same way.
    EXPECT_EQ(window.Width(), kScreenW + 6);
    EXPECT_EQ(window.Height(), kScreenH + 6);
    EXPECT_FALSE(Frame()->m_wndStatus.IsVisible());
    // The setting and the visible bar part here: the bar is hidden but the flag stays set. The
    // first toggle clears the flag and the second sets it again, which is when the bar returns.
    EXPECT_TRUE(Doc()->m_bProgressBar);
    CRect bar;
    FloatingFrame()->GetWindowRect(&bar);
    EXPECT_EQ(bar.left, kScreenW - 200);
    EXPECT_EQ(bar.top, 4);
    // The progress-bar toggle inverts the kept value: the bar stays hidden.
    Command(ID_TOGGLE_PROGRESS_BAR);
    EXPECT_FALSE(Frame()->m_wndStatus.IsVisible());
    Command(ID_TOGGLE_PROGRESS_BAR);
    EXPECT_TRUE(Frame()->m_wndStatus.IsVisible());
}

TEST_F(VcdTest, RunningItTwiceRebuildsTheTitleAndLongDiscsPlayWhole) {
    const fs::path first = MakeDisc("first", 40);
    const fs::path second = MakeDisc("second", 1);
    SetDrives("E=" + first.string());
    StartOn();
    Command(ID_PLAY_VCD);
    EXPECT_EQ(TitleNames().size(), 40u);
    EXPECT_EQ(m_app->m_nPlayCount, 40);
    EXPECT_EQ(TitleNames().back(), "AVSEQ40.DAT");
    // The new mapping drops E altogether, so only the second disc can be found. Any of the 40
    // earlier names left in the title would show that it was extended and not rebuilt.
    SetDrives("F=" + second.string());
    Command(ID_PLAY_VCD);
    EXPECT_EQ(TitleNames(), std::vector<std::string>{"AVSEQ01.DAT"});
    EXPECT_EQ(Doc()->m_szPath, (second / "MPEGAV" / "AVSEQ01.DAT").string());
}

}  // namespace
}  // namespace frame_tests
