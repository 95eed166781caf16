// The transport bar's caption strip shows the whole play time in the bar's
// own width, at 96 and at 120 pixels per inch; only a text that cannot fit
// even in the smallest caption font is cut, and then with an ellipsis.
#include "FrameFixture.h"

#include "platform/afx/MiniFrame.h"
#include "platform/afx/WndImpl.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace frame_tests {
namespace {

class VBarCaptionTest : public FrameTest {
protected:
    // In pixels, from the Qt widget behind the floating frame, so StartOn must have created that
    // frame first.
    int BarWidth() { return FloatingFrame()->Impl()->widget()->width(); }
};

TEST_F(VBarCaptionTest, TheWholePlayTimeFitsTheBarAtBothDensities) {
    StartOn();
    ASSERT_NE(FloatingFrame(), nullptr);
    const int width = BarWidth();
    EXPECT_LE(width, 80) << "the bar is as narrow as its three buttons";
    // The last text is no possible clock time; it fills every place with the same broad digit to
    // test the width.
    for (const char* time : {"00 : 00 : 05.8", "00 : 00 : 00.0", "01 : 59 : 59.9", "88 : 88 : 88.8"}) {
        for (int dpi : {96, 120}) {
            const platform::CaptionLayout caption = platform::LayOutCaption(time, width, dpi);
            EXPECT_EQ(caption.shown.toStdString(), time) << dpi << " dpi";
            EXPECT_LE(QFontMetrics(caption.font).horizontalAdvance(time), caption.text.width()) << time << " " << dpi;
            EXPECT_GE(caption.text.left(), 1) << "the text keeps off the frame's edge";
            // QRect::right() is the last column inside the rectangle. The bar's columns end at
            // width - 1, so width - 2 leaves one free, as on the left.
            EXPECT_LE(caption.text.right(), width - 2);
            // QFontInfo reports the font really used, which may differ from the one requested.
            EXPECT_GE(QFontInfo(caption.font).pixelSize(), 9) << time << " " << dpi;
            EXPECT_GE(caption.height, QFontMetrics(caption.font).height()) << dpi;
        }
    }
}

TEST_F(VBarCaptionTest, ShortCaptionsKeepTheFullSizeAndLongOnesAreCutWithAnEllipsis) {
    StartOn();
    const int width = BarWidth();
    for (int dpi : {96, 120}) {
        const platform::CaptionLayout vbar = platform::LayOutCaption("VBar", width, dpi);
        EXPECT_EQ(vbar.shown, "VBar");
        // A point is 1/72 inch: 8 points give 10.67, rounded to 11 pixels, at 96 dpi and 13.33,
        // rounded to 13, at 120.
        EXPECT_EQ(QFontInfo(vbar.font).pixelSize(), qRound(8 * dpi / 72.0)) << "8 points at " << dpi << " dpi";

        const QString text = "A caption far too long for the bar";
        const platform::CaptionLayout cut = platform::LayOutCaption(text, width, dpi);
        EXPECT_NE(cut.shown, text);
        // U+2026 is the single ellipsis character, so three full stops would fail here.
        EXPECT_TRUE(cut.shown.endsWith(QChar(0x2026))) << cut.shown.toStdString();
        EXPECT_LE(QFontMetrics(cut.font).horizontalAdvance(cut.shown), cut.text.width());
    }
}

TEST_F(VBarCaptionTest, TheBarShowsTheTimeOfATickWhole) {
    StartOn();
    Graph()->duration = 10;
    // The tenths are cut and not rounded: 5.87 must show as 05.8, not 05.9. The position has to be
    // set before the tick that reads it.
    Graph()->position = 5.87;
    Tick();
    auto* frame = dynamic_cast<platform::MiniFrameWidget*>(FloatingFrame()->Impl()->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Caption().shown.toStdString(), "00 : 00 : 05.8");
}

}  // namespace
}  // namespace frame_tests
