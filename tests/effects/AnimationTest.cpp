// The timed animation: its end states, the duration read from the box, the
// space key, bouncing. The space key is answered by the test here; a real
// key press is sent in the end-to-end tests.
#include "EffectsFixture.h"
#include "FakeTransform.h"
#include "effects/Animation.h"
#include "effects/TransformPageLink.h"
#include "frame/MainFrame.h"
#include "platform/afx/Keyboard.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace effects_test;

namespace {

class RecordingPage : public CTransformPageLink {
public:
    std::string GetDurationText() const override { return duration; }
    void SetDurationText(const char* text) override { duration = text; }
    void SetSliderPos(int position) override { slider.push_back(position); }
    BOOL IsBounceChecked() const override { return bounce; }
    void CheckInputCount(unsigned) override {}

    std::string duration = "0.2";
    BOOL bounce = FALSE;
    std::vector<int> slider;
};

// Each test runs against a started player with the sheet open and the fake transform selected, so
// Animate() has a view it can render. The order in SetUp matters: the fake's behaviour is set
// before the transform is selected, and the scene is built by OpenSheet() before that too.
class AnimationTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        StartPlayer();
        FakeBehaviour b;
        // The default behaviour asks for two inputs; with none required, frames are rendered
        // without loading images.
        b.required = 0;
        SetFakeBehaviour(b);
        const CLSID fake = FakeTransformClass();
        OpenSheet();
        ASSERT_TRUE(SUCCEEDED(View()->SelectTransform(&fake)));
    }
    void TearDown() override {
        // The installed answer captures the fixture, or in the bounce test a local clock that is
        // already gone by now, so it is removed before the player is taken down.
        platform::SetAsyncKeyStateAnswer({});
        EffectsTest::TearDown();
    }
    // The space key reads as pressed from the nth query on (1 = the first).
    void SpaceFrom(int nth) {
        platform::SetAsyncKeyStateAnswer([this, nth](int vk) -> SHORT {
            if (vk != VK_SPACE) return 0;
            // Only queries for the space key are counted, and the key stays pressed from the nth
            // on. With nth = 1 it therefore also stops every later animation in the same test,
            // without a reset of the counter.
            return ++m_queries >= nth ? 1 : 0;
        });
    }
    std::string Status() const { return Frame()->m_wndStatus.GetPaneText(0); }

    RecordingPage page;
    int m_queries = 0;
};

}  // namespace

TEST_F(AnimationTest, ForwardRisesWithTimeAndEndsAtTheEnd) {
    QElapsedTimer clock;
    clock.start();
    Animate(page, *View(), 0.0f);
    EXPECT_GE(clock.elapsed(), 190);
    // Three positions mean at least one between start and end, so the sorting check has something
    // to prove; the assertion also guards front() and back() against an empty list.
    ASSERT_GE(page.slider.size(), 3u);
    EXPECT_EQ(page.slider.front(), 0);
    EXPECT_TRUE(std::is_sorted(page.slider.begin(), page.slider.end()));
    EXPECT_EQ(page.slider.back(), 500);
    EXPECT_FLOAT_EQ(View()->m_fProgress, 1.0f);
    EXPECT_FLOAT_EQ(Record().duration, 0.2f) << "the effect learns the duration";
    EXPECT_EQ(Status(), "Press space to stop");
}

TEST_F(AnimationTest, BackwardFallsAndEndsAtTheStart) {
    Animate(page, *View(), 1.0f);
    ASSERT_GE(page.slider.size(), 3u);
    EXPECT_EQ(page.slider.front(), 500);
    // Read from the back, falling positions rise: 500, 250, 0 becomes 0, 250, 500. Equal
    // neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(page.slider.rbegin(), page.slider.rend()));
    EXPECT_EQ(page.slider.back(), 0);
    EXPECT_FLOAT_EQ(View()->m_fProgress, 0.0f);
}

TEST_F(AnimationTest, SpaceBeforeTheFirstFrameRendersNothing) {
    SpaceFrom(1);
    Animate(page, *View(), 0.0f);
    EXPECT_EQ(page.slider, std::vector<int>{500}) << "only the end state";
    EXPECT_FLOAT_EQ(View()->m_fProgress, 1.0f);
    EXPECT_EQ(Status(), "No frames rendered");
}

TEST_F(AnimationTest, SpacePressedBeforeTheStartDoesNotStopIt) {
    // The key reads as pressed since the last query once (Stop in the main
    // window, or the press of ">>" itself), then never again.
    platform::SetAsyncKeyStateAnswer([this](int vk) -> SHORT { return vk == VK_SPACE && ++m_queries == 1 ? 1 : 0; });
    Animate(page, *View(), 0.0f);
    EXPECT_GE(page.slider.size(), 3u) << "frames were rendered";
    EXPECT_EQ(page.slider.back(), 500);
    EXPECT_EQ(Status(), "Press space to stop");
}

TEST_F(AnimationTest, SpaceHeldDownStopsItBeforeTheFirstFrame) {
    platform::SetAsyncKeyStateAnswer([](int vk) -> SHORT { return vk == VK_SPACE ? static_cast<SHORT>(0x8000) : 0; });
    Animate(page, *View(), 0.0f);
    EXPECT_EQ(page.slider, std::vector<int>{500});
    EXPECT_EQ(Status(), "No frames rendered");
}

TEST_F(AnimationTest, ADurationThatCannotRunBecomesOneSecond) {
    SpaceFrom(1);  // the duration is read before the first frame
    // The list mixes values too small, text that is no number, and two that parse but cannot be
    // timed: nan compares false with every bound, and inf passes any lower one.
    for (const char* typed : {"0", "0.009", "abc", "", "-3", "nan", "inf"}) {
        page.duration = typed;
        Animate(page, *View(), 0.0f);
        EXPECT_EQ(page.duration, "1.0") << typed;
        EXPECT_FLOAT_EQ(Record().duration, 1.0f) << typed;
    }
    page.duration = "2.5";
    Animate(page, *View(), 0.0f);
    EXPECT_EQ(page.duration, "2.5");
    EXPECT_FLOAT_EQ(Record().duration, 2.5f);
}

TEST_F(AnimationTest, BounceTurnsAroundAfterAPauseUntilSpace) {
    page.duration = "0.1";
    page.bounce = TRUE;
    // Forward (0.1 s), a pause (1 s), backward (0.1 s), and space in the next pause.
    QElapsedTimer clock;
    clock.start();
    // By the clock, the forward run ends at 0.1 s, the pause at 1.1 s and the backward run at 1.2
    // s; 1.5 s thus falls inside the second pause.
    platform::SetAsyncKeyStateAnswer([&](int vk) -> SHORT { return vk == VK_SPACE && clock.elapsed() > 1500 ? 1 : 0; });
    Animate(page, *View(), 0.0f);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 2600) << "space ends the pause it comes in";
    // The positions rise to 500, then fall to 0.
    const auto top = std::find(page.slider.begin(), page.slider.end(), 500);
    ASSERT_NE(top, page.slider.end());
    EXPECT_TRUE(std::is_sorted(page.slider.begin(), top));
    ASSERT_GT(page.slider.end() - top, 2);
    EXPECT_EQ(*(top + 1), 500) << "the backward run starts at the end";
    // The reversed range stops just before top, so it covers the backward run alone. For 0, 250,
    // 500, 500, 200, 0 it reads 0, 200, 500.
    EXPECT_TRUE(std::is_sorted(page.slider.rbegin(), std::make_reverse_iterator(top + 1)));
    EXPECT_EQ(page.slider.back(), 0);
    EXPECT_EQ(Status(), "Press space to stop");
}
