/*
 * Checks how the play position reaches the user and how the slider sends it back: the floating
 * bar's caption, the percentage, seeking, and the bar's painted background. The tests set duration
 * and position on the scripted graph and call Tick, which delivers the timer message directly, so
 * no real time has to pass. The tick updates the caption and the stored percentage; the idle
 * update is then called to check the slider's thumb. System version, pixel density and colour
 * depth are set through the platform's test answers.
 */
#include "FrameFixture.h"

#include "platform/afx/DC.h"
#include "platform/afx/WndImpl.h"
#include "res/Resource.h"

#include <QImage>
#include <QWidget>

namespace frame_tests {
namespace {

struct TimeCase {
    double seconds;
    const char* nt;
    const char* win95;       // 96 pixels per inch
    const char* win95HighDpi;  // 120 pixels per inch
};

// Tenths are cut off, not rounded: 3725.46 seconds are 1 hour, 2 minutes and 5.46 seconds and show
// as 05.4. The older system's captions leave out the hours, so the same time begins there with the
// 02 of the minutes.
constexpr TimeCase kTimes[] = {
    {0, "00 : 00 : 00.0", " 00 : 00.0", "00: 00.0"},
    {59.99, "00 : 00 : 59.9", " 00 : 59.9", "00: 59.9"},
    {3725.46, "01 : 02 : 05.4", " 02 : 05.4", "02: 05.4"},
    {7199.95, "01 : 59 : 59.9", " 59 : 59.9", "59: 59.9"},
};

OSVERSIONINFOA Windows98() {
    OSVERSIONINFOA info;
    info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    info.dwMajorVersion = 4;
    info.dwMinorVersion = 10;
    return info;
}

class PlayTimeTest : public FrameTest {
protected:
    void TearDown() override {
        // These answers have no scoped object that would undo them, so they are set back by hand
        // for the next test.
        platform::SetDisplayAnswers(0, 0);
        FrameTest::TearDown();
    }
};

TEST_F(PlayTimeTest, CaptionShowsThePlayTimeForEachSystemAndDensity) {
    StartOn();
    // Longer than the last time in the table, so every position lies within the medium.
    Graph()->duration = 7200;
    const OSVERSIONINFOA old95 = Windows98();
    for (const TimeCase& c : kTimes) {
        Graph()->position = c.seconds;
        AnswerVersion(nullptr);
        platform::SetDisplayAnswers(96, 0);
        Tick();
        EXPECT_EQ(VBarCaption(), c.nt) << c.seconds;
        platform::SetDisplayAnswers(120, 0);
        Tick();
        EXPECT_EQ(VBarCaption(), c.nt) << c.seconds << " high dpi";
        AnswerVersion(&old95);
        platform::SetDisplayAnswers(96, 0);
        Tick();
        EXPECT_EQ(VBarCaption(), c.win95) << c.seconds;
        platform::SetDisplayAnswers(120, 0);
        Tick();
        EXPECT_EQ(VBarCaption(), c.win95HighDpi) << c.seconds;
    }
}

TEST_F(PlayTimeTest, TickFeedsTheSliderWithThePercentage) {
    StartOn();
    struct {
        // 50 of 200 is 25. 299.9 of 300 is 99.97 and is cut to 99, 5.28 of 4.99 would be 105 and
        // is held at 100, and a duration of 0 gives 0 without a division.
        double duration, position;
        int percent;
    } cases[] = {{200, 50, 25}, {300, 299.9, 99}, {4.99, 5.28, 100}, {0, 3, 0}};
    for (const auto& c : cases) {
        Graph()->duration = c.duration;
        Graph()->position = c.position;
        Tick();
        EXPECT_EQ(Frame()->m_wndVBar.m_nPosPercent, c.percent) << c.position;
        EXPECT_EQ(Frame()->m_wndSeekSlider.m_nSeekPos, c.percent);
        Frame()->OnIdleUpdateCmdUI();
        EXPECT_EQ(Frame()->m_wndSeekSlider.GetPos(), c.percent);
        int low, high;
        Frame()->m_wndSeekSlider.GetSelection(low, high);
        EXPECT_EQ(high, c.percent);
    }
}

TEST_F(PlayTimeTest, WithoutAPositionTheLastTimeStaysAndThePercentageIsZero) {
    StartOn();
    Graph()->duration = 200;
    Graph()->position = 65.5;
    Tick();
    ASSERT_EQ(VBarCaption(), "00 : 01 : 05.5");
    // Takes the medium away. The caption keeps the last time, while the percentage falls to 0.
    Doc()->DeleteContents();
    Tick();
    EXPECT_EQ(VBarCaption(), "00 : 01 : 05.5");
    EXPECT_EQ(Frame()->m_wndSeekSlider.m_nSeekPos, 0);
}

TEST_F(PlayTimeTest, MovingTheSliderSeeksOnEveryStep) {
    StartOn();
    Graph()->duration = 300;
    const size_t mark = Graph()->log.size();
    Frame()->m_wndSeekSlider.TrackTo(40);
    // 40 percent of 300 seconds.
    EXPECT_DOUBLE_EQ(Graph()->position, 120.0);
    EXPECT_EQ(Frame()->m_wndSeekSlider.m_nSeekPos, 40);
    // Tracking and the end of tracking each seek.
    const auto log = LogSince(mark);
    EXPECT_GE(std::count_if(log.begin(), log.end(),
                            [](const std::string& e) { return e.rfind("put_CurrentPosition", 0) == 0; }),
              2);
    // The idle update keeps the thumb where the hand left it.
    Frame()->OnIdleUpdateCmdUI();
    // The position left by the hand is also the stored one, so the idle update does not pull the
    // thumb back.
    EXPECT_EQ(Frame()->m_wndSeekSlider.GetPos(), 40);
}

TEST_F(PlayTimeTest, WithoutMediaTheSliderMovesButSeeksNothing) {
    StartOn();
    Doc()->DeleteContents();
    Frame()->m_wndSeekSlider.TrackTo(70);
    EXPECT_EQ(Frame()->m_wndSeekSlider.m_nSeekPos, 70);
    EXPECT_TRUE(m_messages.empty());
}

// Renders the widget into an image, so pixels can be read without a picture of the screen.
QImage Paint(CWnd& bar) { return bar.Impl()->widget()->grab().toImage(); }

TEST_F(PlayTimeTest, BackgroundIsAGradientUnlessTheDisplayHasFewColours) {
    StartOn();
    CTransportBar& bar = Frame()->m_wndVBar;
    platform::SetDisplayAnswers(0, 24);
    const QImage deep = Paint(bar);
    ASSERT_FALSE(deep.isNull());
    const QColor top = deep.pixelColor(0, 0);
    EXPECT_EQ(top, QColor(255, 215, 215));
    // Down the bar red fades from 255 to nearly nothing while green stays at 215. The last row
    // need not reach exactly 0, hence the margin of 20.
    const QColor bottom = deep.pixelColor(0, deep.height() - 1);
    EXPECT_LT(bottom.red(), 20);
    EXPECT_EQ(bottom.green(), 215);
    // With 8 bits of colour the bar is painted in the plain window colour.
    platform::SetDisplayAnswers(0, 8);
    const QImage shallow = Paint(bar);
    EXPECT_EQ(shallow.pixelColor(0, 0), bar.Impl()->widget()->palette().window().color());
}

}  // namespace
}  // namespace frame_tests
