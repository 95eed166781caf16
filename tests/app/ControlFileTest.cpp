// The control file: every key with its conversion, and the start-up branch
// that applies it to real media.
#include "frame/MainFrame.h"
#include "platform/sys/System.h"
#include "support/AppFixture.h"

#include <fstream>

using testing_support::MediaDir;
using testing_support::PlayerTest;

namespace {

// Gives the tests two depths: Read stops after parsing and hands back the options, while the tests
// that call Start go on to a document and a window.
class ControlFileTest : public PlayerTest {
protected:
    // Reads a control file with the given text into a fresh application.
    CPlayerOptions Read(const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the text is on file before
        // the application reads it. Opening truncates, so a second Read in one test sees nothing
        // of the first text.
        std::ofstream(m_dir / "setup.ini") << text;
        MakeApp({"/c", "setup.ini"});
        // Must come before ReadControlFile: parsing puts the switch and the file's name into
        // m_cmdInfo.
        m_app->ParseCommandLine(m_app->m_cmdInfo);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns the options.
        EXPECT_TRUE(m_app->ReadControlFile());
        return m_app->m_options;
    }
};

}  // namespace

// These defaults apply once a control file is read, and they differ from the built-in values: the
// width becomes 420 here, but stays 640 when no file is read. An empty file and one with only a
// foreign section must give the same result.
TEST_F(ControlFileTest, AFileThatSetsNothingGivesTheFileDefaults) {
    for (const char* text : {"", "[other]\nx=1\n"}) {
        const CPlayerOptions o = Read(text);
        EXPECT_TRUE(o.m_bKeyboard);
        EXPECT_TRUE(o.m_bVBar);
        EXPECT_FALSE(o.m_bAutoExit);
        EXPECT_TRUE(o.m_bStatusBar);
        EXPECT_TRUE(o.m_bFixed);
        EXPECT_EQ(o.m_nVBarX, 400);
        EXPECT_EQ(o.m_nVBarY, 320);
        EXPECT_EQ(o.m_nWindowMode, WindowMode::Normal);
        EXPECT_EQ(o.m_nWidth, 420);
        EXPECT_EQ(o.m_nHeight, 300);
        EXPECT_EQ(o.m_nOrgX, 0);
        EXPECT_EQ(o.m_nOrgY, 0);
        EXPECT_EQ(o.m_nLoop, LoopMode::None);
        EXPECT_DOUBLE_EQ(o.m_dRate, 1.0);
        EXPECT_EQ(o.m_nVolume, -1000);
        EXPECT_EQ(o.m_nBalance, 0);
        EXPECT_FALSE(o.m_bMute);
    }
}

// Section and key names match in either case, as [CONTROL] and Keyboard show. Numbers are read up
// to the first character that does not fit: "+640px" gives 640 and "1.5e0x" gives 1.5. A key that
// is present but holds no number gives 0, not its default, so orgy=x ends as 0 and not 320.
TEST_F(ControlFileTest, EveryKeyIsReadWithItsOwnConversion) {
    const CPlayerOptions o = Read(
        "[CONTROL]\nKeyboard=disable\nvbar=enable\nautoexit=true\nstatusbar=hide\nfixed=false\n"
        "[vbar]\norgx=  -12abc\norgy=x\n"
        "[window]\nmode=windowless\nwidth=+640px\nheight=480\norgx=10\norgy=20\n"
        "[media]\nloop=group\nrate=1.5e0x\n"
        "[audio]\nvolume=-2500 dB\nbalance=300\nmute=no\n");
    EXPECT_FALSE(o.m_bKeyboard);
    EXPECT_TRUE(o.m_bVBar);
    EXPECT_TRUE(o.m_bAutoExit);
    EXPECT_FALSE(o.m_bStatusBar);
    EXPECT_FALSE(o.m_bFixed);
    EXPECT_EQ(o.m_nVBarX, -12);
    EXPECT_EQ(o.m_nVBarY, 0);
    EXPECT_EQ(o.m_nWindowMode, WindowMode::Windowless);
    EXPECT_EQ(o.m_nWidth, 640);
    EXPECT_EQ(o.m_nHeight, 480);
    EXPECT_EQ(o.m_nOrgX, 10);
    EXPECT_EQ(o.m_nOrgY, 20);
    EXPECT_EQ(o.m_nLoop, LoopMode::Group);
    EXPECT_DOUBLE_EQ(o.m_dRate, 1.5);
    EXPECT_EQ(o.m_nVolume, -2500);
    EXPECT_EQ(o.m_nBalance, 300);
    EXPECT_TRUE(o.m_bMute);  // any text but "false" mutes
}

// A value in the wrong case counts as unknown text, and what follows depends on the key: "True"
// leaves autoexit off, yet "False" turns mute on, since only the exact "false" keeps the sound. An
// unknown mode or loop falls back to Normal or None.
TEST_F(ControlFileTest, ValuesCompareCaseSensitively) {
    struct Case {
        const char* text;
        bool autoExit;
        bool mute;
        WindowMode mode;
        LoopMode loop;
    };
    const Case cases[] = {
        {"[control]\nautoexit=True\n[audio]\nmute=False\n", false, true, WindowMode::Normal, LoopMode::None},
        {"[control]\nautoexit=true\n[audio]\nmute=false\n", true, false, WindowMode::Normal, LoopMode::None},
        {"[window]\nmode=Fullscreen\n[media]\nloop=Single\n", false, false, WindowMode::Normal, LoopMode::None},
        {"[window]\nmode=fullscreen\n[media]\nloop=single\n", false, false, WindowMode::Fullscreen,
         LoopMode::Single},
        {"[window]\nmode=maximum\n", false, false, WindowMode::Maximum, LoopMode::None},
    };
    for (const Case& c : cases) {
        const CPlayerOptions o = Read(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(o.m_bAutoExit, c.autoExit);
        EXPECT_EQ(o.m_bMute, c.mute);
        EXPECT_EQ(o.m_nWindowMode, c.mode);
        EXPECT_EQ(o.m_nLoop, c.loop);
    }
}

TEST_F(ControlFileTest, ARateThatCannotPlayIsBroughtIntoRange) {
    struct Case {
        const char* text;
        double rate;
    };
    // Positive rates are clamped to 0.0333333333 and 200, so 0.001 rises and 500 drops. Zero,
    // negative rates and text that is no usable number give 1.0 instead of the lower limit. The
    // overflowing "1e999" counts as too large and gives 200, while the words "inf" and "nan" give
    // 1.0.
    const Case cases[] = {
        {"1e308", 200},  {"500", 200},       {"200", 200},  {"0.0333333333", 0.0333333333},
        {"0.001", 0.0333333333}, {"0", 1.0}, {"-2", 1.0},   {"abc", 1.0},
        {"1e999", 200},  {"nan", 1.0},       {"inf", 1.0},  {"2.5", 2.5},
    };
    for (const Case& c : cases) {
        const CPlayerOptions o = Read(std::string("[media]\nrate=") + c.text + "\n");
        EXPECT_DOUBLE_EQ(o.m_dRate, c.rate) << c.text;
    }
}

TEST_F(ControlFileTest, WithoutTheSwitchNothingIsRead) {
    std::ofstream(m_dir / "setup.ini") << "[control]\nkeyboard=disable\n";
    // Without /c the name is a plain word, taken as the medium to open.
    MakeApp({"setup.ini"});
    m_app->ParseCommandLine(m_app->m_cmdInfo);
    m_app->ReadControlFile();
    EXPECT_TRUE(m_app->m_options.m_bKeyboard);
    EXPECT_EQ(m_app->m_options.m_nWidth, 640);  // the built-in value stays
}

// Each setting in the file differs from the value expected below, so one that leaked through to
// the sample would show. The sample must be in place before Start, which looks for it when
// missing.mpg cannot be opened.
TEST_F(ControlFileTest, AMissingMediumFallsBackToTheSampleWithoutTheFileSettings) {
    std::filesystem::copy_file(MediaDir() / "short.mpg", m_dir / "Olmo.mpg");
    std::ofstream(m_dir / "setup.ini") << "[media]\nloop=group\nrate=2\n[audio]\nmute=true\n";
    ASSERT_TRUE(Start({"missing.mpg", "/c", "setup.ini"}));
    EXPECT_EQ(Doc()->m_szPath, "Olmo.mpg");
    EXPECT_EQ(Doc()->m_nLoop, LoopMode::None);
    EXPECT_DOUBLE_EQ(Doc()->m_dRate, 1.0);
    EXPECT_FALSE(Doc()->m_bMute);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(ControlFileTest, TheFileSettingsReachTheDocumentAndTheWindow) {
    // A named object, so the display size holds until the test ends; it must be set before Start,
    // which lays out the window.
    const platform::ScopedSeams screen({.screenSize = SIZE{1280, 800}});
    const std::string clip = (MediaDir() / "short.mpg").string();
    std::ofstream(m_dir / "setup.ini")
        << "[window]\nmode=fullscreen\n[media]\nloop=single\nrate=0.5\n[audio]\nvolume=-2000\nbalance=-500\n"
           "[control]\nstatusbar=show\nfixed=true\n";
    ASSERT_TRUE(Start({clip, "/c", "setup.ini"}));
    CTavrinDoc* doc = Doc();
    EXPECT_EQ(doc->m_nLoop, LoopMode::Single);
    EXPECT_DOUBLE_EQ(doc->m_dRate, 0.5);
    EXPECT_EQ(doc->m_nVolume, -2000);
    EXPECT_EQ(doc->m_nBalance, -500);
    EXPECT_TRUE(doc->m_bWindowless);  // fullscreen drops caption and frame
    EXPECT_FALSE(doc->m_bProgressBar);
    EXPECT_EQ(AfxGetMainWnd()->GetStyle() & WS_CAPTION, 0u);
    EXPECT_EQ(doc->m_nState, PlaybackState::Running);
}

TEST_F(ControlFileTest, AWindowLargerThanTheDisplayIsLimitedToIt) {
    const platform::ScopedSeams screen({.screenSize = SIZE{1280, 800}});
    const std::string clip = (MediaDir() / "short.mpg").string();
    std::ofstream(m_dir / "setup.ini") << "[window]\nwidth=20000\nheight=9000\norgx=0\norgy=0\n";
    ASSERT_TRUE(Start({clip, "/c", "setup.ini"}));
    CRect window;
    AfxGetMainWnd()->GetWindowRect(&window);
    EXPECT_LE(window.Width(), 1280);
    EXPECT_LE(window.Height(), 800);
    // The lower bound tells limiting from falling back: a window reset to 420 or 640 wide would
    // pass the two checks above.
    EXPECT_GT(window.Width(), 1000);  // as large as the display allows
    EXPECT_EQ(m_app->m_options.m_nWidth, 20000);  // the file's values are kept
}

TEST_F(ControlFileTest, AutoExitEndsTheProgramWhenTheMediumEnds) {
    const std::string clip = (MediaDir() / "short.mpg").string();
    std::ofstream(m_dir / "setup.ini") << "[control]\nautoexit=true\n[media]\nloop=none\n";
    ASSERT_TRUE(Start({clip, "/c", "setup.ini"}));
    // The number only bounds a run that fails to close; the loop should end by itself, with ended
    // set and timedOut clear.
    const auto result = RunLoop(20000);
    EXPECT_TRUE(result.ended);
    EXPECT_FALSE(result.timedOut);
}

TEST_F(ControlFileTest, WithSingleLoopAutoExitNeverCloses) {
    const std::string clip = (MediaDir() / "short.mpg").string();
    std::ofstream(m_dir / "setup.ini") << "[control]\nautoexit=true\n[media]\nloop=single\n";
    ASSERT_TRUE(Start({clip, "/c", "setup.ini"}));
    // Past the end of the two-second clip it is playing again.
    bool restarted = false;
    double last = 0;
    const auto result = RunLoop(6000, [&] {
        double position = 0;
        if (Doc() && Doc()->GetCurrentPosition(position)) {
            // A jump back of more than 0.5 counts as a restart: from 1.9 to 0.1 does, since 0.6 is
            // below 1.9, but a small step back from 1.2 to 1.0 does not. The first reading cannot
            // count, as last starts at 0.
            if (position + 0.5 < last) restarted = true;
            last = position;
        }
        return restarted;
    });
    EXPECT_TRUE(result.conditionMet);
    EXPECT_FALSE(result.ended);
}
