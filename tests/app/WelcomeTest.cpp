// The view's faces: the welcome screen without video, nothing over video.
#include "effects/Gradient.h"
#include "frame/MainFrame.h"
#include "platform/afx/Painter.h"
#include "platform/afx/DC.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/View.h"
#include "support/AppFixture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

using testing_support::MediaDir;
using testing_support::PlayerTest;

namespace {

// Paints the active view's widget into an image through grab(), so the pixels can be read without
// a screenshot of the display. A player must have been started first: the main window has to exist
// and be a CFrameWnd.
QImage GrabView() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return platform::WidgetFromHandle(frame->GetActiveView()->GetSafeHwnd())->grab().toImage();
}

}  // namespace

TEST(Gradient, RampsOneChannelRowByRowFromTheOrigin) {
    QImage image(7, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::Painter painter(&image);
    CDC dc(nullptr, &painter);
    // 4 wide and 100 high, so columns 0 to 3 and rows 0 to 99 are painted and x = 4 stays white.
    const RECT rect{3, 50, 7, 150};  // the rows start at 0 whatever the origin
    FillVerticalGradient(&dc, &rect, 2, 96);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(96, 96, 255));
    // MulDiv(50, 252, 100) is 126, so blue has fallen from 255 to 129 halfway down.
    EXPECT_EQ(image.pixel(3, 50), qRgb(96, 96, 255 - MulDiv(50, 252, 100)));
    EXPECT_EQ(image.pixel(3, 99), qRgb(96, 96, 6));      // 255 - MulDiv(99, 252, 100)
    EXPECT_EQ(image.pixel(4, 99), qRgb(255, 255, 255));  // only the rectangle's width, from x = 0

    struct Channel {
        int channel;
        QRgb top;
    };
    // The chosen channel starts at 255 and the other two stay at the base of 215. 7 names no
    // channel, and black is expected at the top.
    for (const Channel& c : {Channel{0, qRgb(255, 215, 215)}, Channel{1, qRgb(215, 255, 215)},
                             Channel{7, qRgb(0, 0, 0)}}) {
        image.fill(Qt::white);
        platform::Painter p(&image);
        CDC cdc(nullptr, &p);
        const RECT r{0, 0, 7, 100};
        FillVerticalGradient(&cdc, &r, c.channel, 215);
        p.end();
        EXPECT_EQ(image.pixel(2, 0), c.top) << "channel " << c.channel;
    }
    // Nothing is drawn for an empty height.
    image.fill(Qt::white);
    platform::Painter p(&image);
    CDC cdc(nullptr, &p);
    const RECT empty{0, 10, 7, 10};
    FillVerticalGradient(&cdc, &empty, 2, 96);
    p.end();
    // Rows count from 0, so a stray first row would show at this pixel.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(PlayerTest, SoundOnlyMediaShowTheWelcomeScreen) {
    ASSERT_TRUE(Start({(MediaDir() / "clip.wav").string()}));
    EXPECT_FALSE(Doc()->HasVideo());
    const QImage view = GrabView();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.pixel(0, 0), qRgb(96, 96, 255));
    const QRgb bottom = view.pixel(0, view.height() - 1);
    EXPECT_EQ(qRed(bottom), 96);
    // By the same ramp the last row's blue is about 3 + 252 / height, which is below 16 for a view
    // of 20 rows or more.
    EXPECT_LT(qBlue(bottom), 16);
    // The white title text sits in the upper middle.
    int white = 0;
    for (int y = 0; y < view.height() / 2; ++y) {
        // Each comparison adds 0 or 1. Blended glyph edges are not exactly white and add nothing,
        // so 50 is a loose lower bound.
        for (int x = 0; x < view.width(); ++x) white += view.pixel(x, y) == qRgb(255, 255, 255);
    }
    EXPECT_GT(white, 50);
}
