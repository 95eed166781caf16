// The subtitle overlay: when a cue is due, how cue text is read, and what
// drawing one does to a picture.
#include "MediaTestSupport.h"

#include "platform/media/SubtitleOverlay.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <string>
#include <vector>

using media_test::Changed;
using platform::media::kOpenCueNs;
using platform::media::ParseCueText;
using platform::media::PlainCueText;
using platform::media::RenderCue;
using platform::media::SubtitleCue;
using platform::media::SubtitleOverlay;
using platform::media::SubtitleTimeline;
using platform::media::TextLine;

namespace {

constexpr std::int64_t kMs = 1'000'000;

SubtitleCue Cue(std::int64_t startMs, std::int64_t endMs, const std::string& text, bool markup = false) {
    return {startMs * kMs, endMs < 0 ? -1 : endMs * kMs, text, markup, {}, {}};
}

QImage Grey(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(90, 90, 90));
    return picture;
}

int CountColour(const QImage& picture, const QRect& within, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) n += test(picture.pixel(x, y)) ? 1 : 0;
    return n;
}
bool White(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }
bool Black(QRgb c) { return qRed(c) < 15 && qGreen(c) < 15 && qBlue(c) < 15; }

}  // namespace

// Which cues a picture at a time shows: a cue from its start (included) to
// its end (left out); one without an end until the next starts, and no
// longer than kOpenCueNs; overlapping cues both.
TEST(SubtitleTimingTest, CuesAreDueFromTheirStartToTheirEnd) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(1000, 2000, "one"));
    overlay.Add(Cue(3000, -1, "open until the next"));
    overlay.Add(Cue(3500, 4500, "next"));
    overlay.Add(Cue(4000, 5000, "overlapping"));
    overlay.Add(Cue(10000, -1, "open at the end"));
    const struct {
        std::int64_t ms;
        std::vector<std::string> due;
    } cases[] = {
        {0, {}},
        {999, {}},
        {1000, {"one"}},
        {1999, {"one"}},
        {2000, {}},
        {3000, {"open until the next"}},
        {3499, {"open until the next"}},
        {3500, {"next"}},
        {4200, {"next", "overlapping"}},
        {4500, {"overlapping"}},
        {10000 + kOpenCueNs / kMs - 1, {"open at the end"}},
        {10000 + kOpenCueNs / kMs, {}},
        {-1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(overlay.DueAt(c.ms < 0 ? -1 : c.ms * kMs), c.due) << "at " << c.ms << " ms";
}

TEST(SubtitleTimingTest, CuesArriveInAnyOrderAndOnceEach) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(5000, 6000, "later"));
    overlay.Add(Cue(1000, 2000, "earlier"));
    overlay.Add(Cue(1000, 2000, "earlier"));  // sent again after a seek that kept the queue
    EXPECT_EQ(overlay.DueAt(1500 * kMs), std::vector<std::string>{"earlier"});
    EXPECT_EQ(overlay.DueAt(5500 * kMs), std::vector<std::string>{"later"});
}

// After a seek the stream's segment maps the pictures' running time, which
// starts again from 0, onto the medium's time; cues met before are still
// known there.
TEST(SubtitleTimingTest, PicturesFindTheirCuesThroughTheStreamsSegment) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(1000, 2000, "early"));
    overlay.Add(Cue(3000, 4000, "late"));
    const struct {
        SubtitleTimeline timeline;
        std::int64_t runningMs;
        bool drawn;
    } cases[] = {
        {{0, 0, 1.0}, 1500, true},
        {{0, 0, 1.0}, 2500, false},
        {{0, 3000 * kMs, 1.0}, 500, true},             // sought to 3 s
        {{0, 3000 * kMs, 1.0}, 1500, false},
        {{500 * kMs, 1000 * kMs, 1.0}, 800, true},     // the segment starts at running time 0.5 s
        {{500 * kMs, 1000 * kMs, 1.0}, 400, false},    // before it
        {{0, 0, 2.0}, 800, true},                      // played twice as fast
        {{0, 0, 2.0}, 1500, true},
    };
    for (const auto& c : cases) {
        overlay.SetTimeline(c.timeline);
        QImage picture = Grey(160, 90);
        EXPECT_EQ(overlay.DrawOver(picture, c.runningMs * kMs), c.drawn)
            << "running " << c.runningMs << " ms from stream time " << c.timeline.time / kMs;
    }
}

TEST(SubtitleTimingTest, HiddenOrClearedShowsNothingAndANewMediumShowsAgain) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(0, 1000, "text"));
    overlay.SetShown(false);
    EXPECT_TRUE(overlay.DueAt(500 * kMs).empty());
    overlay.SetShown(true);
    EXPECT_EQ(overlay.DueAt(500 * kMs).size(), 1u);
    overlay.Clear();
    EXPECT_TRUE(overlay.DueAt(500 * kMs).empty());
    overlay.Add(Cue(0, 1000, "text"));
    overlay.SetShown(false);
    overlay.Reset();
    EXPECT_TRUE(overlay.Shown());
    EXPECT_TRUE(overlay.DueAt(500 * kMs).empty());
}

// A paused picture is drawn again when what it should show changes, and
// only then: a cue for later, while playing, waits for its own pictures.
TEST(SubtitleTimingTest, TheLastPictureIsRedrawnOnlyWhenItsCuesChange) {
    SubtitleOverlay overlay;
    int redraws = 0;
    // As the frame store does: the last picture made again and drawn over.
    overlay.SetChangeListener([&] {
        ++redraws;
        QImage again = Grey(320, 180);
        overlay.DrawOver(again, 2000 * kMs);
    });
    overlay.Add(Cue(0, 1000, "before any picture"));
    EXPECT_EQ(redraws, 0);
    QImage picture = Grey(320, 180);
    overlay.DrawOver(picture, 2000 * kMs);
    overlay.Add(Cue(3000, 4000, "ahead"));
    EXPECT_EQ(redraws, 0);
    overlay.Add(Cue(1500, 2500, "late for the picture"));
    EXPECT_EQ(redraws, 1);
    overlay.SetShown(false);
    EXPECT_EQ(redraws, 2);
    overlay.SetShown(false);
    EXPECT_EQ(redraws, 2);
    overlay.SetShown(true);
    EXPECT_EQ(redraws, 3);
    overlay.SetTimeline({0, 5000 * kMs, 1.0});  // sought away from the cue
    EXPECT_EQ(redraws, 4);
    overlay.SetTimeline({0, 0, 1.0});
    EXPECT_EQ(redraws, 5);
    overlay.Clear();
    EXPECT_EQ(redraws, 6);
    overlay.Clear();
    EXPECT_EQ(redraws, 6);
}

// Markup gives styles and stands for characters; plain text is what it says.
TEST(SubtitleTextTest, MarkupIsReadForStylesAndEntities) {
    const struct {
        const char* text;
        bool markup;
        const char* plain;
    } cases[] = {
        {"<i>Quiet</i> now", true, "Quiet now"},
        {"Tom &amp; Jerry &lt;3 &#233;t&#xE9;", true, "Tom & Jerry <3 \xC3\xA9t\xC3\xA9"},
        {"a &unknown; b & c", true, "a &unknown; b & c"},
        {"<b>two</b>\nlines", true, "two / lines"},
        {"<font color=\"#ff0000\">red</font> <blink>kept</blink>", true, "red kept"},
        {"stray </i>end", true, "stray end"},
        {"unclosed <i", true, "unclosed <i"},
        {"\n\nblank lines around\n\n", true, "blank lines around"},
        {"<b>Styled</b> subtitle \n in two rows", true, "Styled subtitle / in two rows"},
        {"x < y & <i>z</i>", false, "x < y & <i>z</i>"},
        {"line one\r\nline two", false, "line one / line two"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainCueText(c.text, c.markup), c.plain) << c.text;
}

TEST(SubtitleTextTest, StylesNestAndEndWithTheirElement) {
    const std::vector<TextLine> lines =
        ParseCueText("<b>bold <i>both</i></b> <span foreground=\"yellow\" style=\"italic\">sun</span>", true);
    ASSERT_EQ(lines.size(), 1u);
    const TextLine& line = lines[0];
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[0].text, "bold ");
    EXPECT_TRUE(line[0].bold && !line[0].italic);
    EXPECT_EQ(line[1].text, "both");
    EXPECT_TRUE(line[1].bold && line[1].italic);
    EXPECT_EQ(line[2].text, " ");
    EXPECT_FALSE(line[2].bold || line[2].italic);
    EXPECT_EQ(line[3].text, "sun");
    EXPECT_TRUE(line[3].italic);
    EXPECT_EQ(line[3].colour, QColor(Qt::yellow));
}

// A cue on a picture: white faces on a black outline in a rectangle at the
// bottom centre, nothing else touched; the face follows the picture's
// height, so a picture twice as large gets text twice as large.
TEST(SubtitleDrawingTest, ACueIsDrawnAtTheBottomCentreAndNowhereElse) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(0, 1000, "Subtitle"));
    const QImage clean = Grey(640, 360);
    QImage picture = clean;
    ASSERT_TRUE(overlay.DrawOver(picture, 500 * kMs));
    const QRect box = Changed(clean, picture);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.top(), 360 * 3 / 4);
    EXPECT_LT(box.bottom(), 360 - 360 * 0.04);
    EXPECT_NEAR(box.center().x(), 320, 3);
    EXPECT_GT(CountColour(picture, box, White), 100);
    EXPECT_GT(CountColour(picture, box, Black), 100);

    QImage large = Grey(1280, 720);
    ASSERT_TRUE(overlay.DrawOver(large, 500 * kMs));
    const QRect largeBox = Changed(Grey(1280, 720), large);
    EXPECT_NEAR(double(largeBox.height()) / box.height(), 2.0, 0.25);
    EXPECT_NEAR(double(largeBox.width()) / box.width(), 2.0, 0.25);
}

// What the cues covered, put back, gives the picture as it was: a picture
// that cannot be made again is drawn again from it.
TEST(SubtitleDrawingTest, WhatTheCuesCoveredIsKept) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(0, 1000, "low"));
    overlay.Add(Cue(0, 1000, "a higher and wider cue"));
    QImage clean(480, 270, QImage::Format_RGB32);
    for (int y = 0; y < clean.height(); ++y)
        for (int x = 0; x < clean.width(); ++x) clean.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QImage picture = clean;
    std::vector<platform::media::PicturePatch> under;
    ASSERT_TRUE(overlay.DrawOver(picture, 500 * kMs, &under));
    ASSERT_EQ(under.size(), 2u);
    EXPECT_NE(picture, clean);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const auto& patch : under) painter.drawImage(patch.at, patch.pixels);
    painter.end();
    EXPECT_EQ(picture, clean);
}

TEST(SubtitleDrawingTest, NothingIsDrawnOutsideACueOrWhenHidden) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(1000, 2000, "later"));
    const QImage clean = Grey(320, 180);
    QImage picture = clean;
    EXPECT_FALSE(overlay.DrawOver(picture, 500 * kMs));
    EXPECT_EQ(picture, clean);
    overlay.SetShown(false);
    EXPECT_FALSE(overlay.DrawOver(picture, 1500 * kMs));
    EXPECT_EQ(picture, clean);
}

// A long line wraps within the picture; two cues at once are stacked, the
// earlier lowest.
TEST(SubtitleDrawingTest, LongLinesWrapAndCuesStack) {
    const std::vector<TextLine> one = ParseCueText("short", false);
    const std::vector<TextLine> longLine =
        ParseCueText("a rather long line of dialogue that cannot fit on one row of a small picture", false);
    const QSize size(320, 180);
    const QImage shortImage = RenderCue(one, size);
    const QImage wrapped = RenderCue(longLine, size);
    ASSERT_FALSE(shortImage.isNull());
    ASSERT_FALSE(wrapped.isNull());
    EXPECT_LE(wrapped.width(), 320 * 0.9 + 8);
    EXPECT_GE(wrapped.height(), 2 * shortImage.height() - 8);

    SubtitleOverlay overlay;
    overlay.Add(Cue(0, 2000, "low"));
    overlay.Add(Cue(500, 2000, "high"));
    const QImage clean = Grey(640, 360);
    QImage both = clean;
    overlay.DrawOver(both, 1000 * kMs);
    QImage lowOnly = clean;
    overlay.DrawOver(lowOnly, 200 * kMs);
    const QRect all = Changed(clean, both);
    const QRect low = Changed(clean, lowOnly);
    EXPECT_EQ(all.bottom(), low.bottom());
    EXPECT_LT(all.top(), low.top() - low.height() / 2);
}

// A picture subtitle lands on its area of the frame, scaled to the
// picture's size and blended by its alpha (the left half half-transparent
// white, the right half opaque red); nothing outside that area or outside
// its time is touched, and one without an end is ended by a clearing cue.
TEST(SubtitleDrawingTest, APictureCueIsBlendedOnItsAreaAndOnlyThere) {
    QImage subpicture(160, 24, QImage::Format_ARGB32);
    for (int y = 0; y < subpicture.height(); ++y)
        for (int x = 0; x < subpicture.width(); ++x)
            subpicture.setPixel(x, y, x < 80 ? qRgba(255, 255, 255, 128) : qRgba(255, 0, 0, 255));
    const QRectF area(0.25, 0.8, 0.5, 0.1);
    SubtitleOverlay overlay;
    overlay.Add({1000 * kMs, 2000 * kMs, {}, false, subpicture, area});
    overlay.Add({3000 * kMs, -1, {}, false, subpicture, area});
    overlay.Add({3500 * kMs, 3500 * kMs, {}, false, {}, {}});

    for (const QSize size : {QSize(640, 360), QSize(1280, 720)}) {
        const QImage clean = Grey(size.width(), size.height());
        const QRect place(size.width() / 4, size.height() * 8 / 10, size.width() / 2, size.height() / 10);
        QImage picture = clean;
        ASSERT_TRUE(overlay.DrawOver(picture, 1500 * kMs)) << size.width();
        EXPECT_EQ(Changed(clean, picture), place);
        const QRgb red = picture.pixel(place.right() - 5, place.center().y());
        EXPECT_TRUE(qRed(red) == 255 && qGreen(red) == 0 && qBlue(red) == 0) << std::hex << red;
        const QRgb half = picture.pixel(place.left() + 5, place.center().y());
        EXPECT_NEAR(qRed(half), (255 + 90) / 2, 3);
        EXPECT_NEAR(qBlue(half), (255 + 90) / 2, 3);

        for (const std::int64_t ms : {999, 2000, 3600}) {
            QImage outside = clean;
            EXPECT_FALSE(overlay.DrawOver(outside, ms * kMs)) << ms;
            EXPECT_EQ(outside, clean) << ms;
        }
        QImage open = clean;
        EXPECT_TRUE(overlay.DrawOver(open, 3400 * kMs));
        EXPECT_EQ(Changed(clean, open), place);
    }
    EXPECT_EQ(platform::media::PlaceOnPicture(QRectF(0.9, 0.9, 0.5, 0.5), QSize(100, 100)), QRect(90, 90, 10, 10));
}

TEST(SubtitleDrawingTest, APictureThatCannotBePaintedOnIsLeftAlone) {
    SubtitleOverlay overlay;
    overlay.Add(Cue(0, 1000, "text"));
    QImage grey(200, 100, QImage::Format_Grayscale8);
    grey.fill(100);
    const QImage before = grey;
    EXPECT_FALSE(overlay.DrawOver(grey, 500 * kMs));
    EXPECT_EQ(grey, before);
    QImage none;
    EXPECT_FALSE(overlay.DrawOver(none, 500 * kMs));
}
