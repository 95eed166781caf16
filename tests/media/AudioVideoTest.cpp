// Volume and balance reach the audio path; the picture reaches the DIB and
// the video window; input on the picture reaches the drain.
#include "MediaTestSupport.h"

#include "platform/afx/QtHandles.h"
#include "platform/media/MediaHooks.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

using namespace media_test;

namespace {

struct VolumeCase {
    // Hundredths of a decibel, from -10000 to 0.
    LONG volume;
    // The amplitude factor 10^(volume / 2000): -2000 is -20 dB and gives 10^-1 = 0.1.
    double linear;
};

TEST(Audio, VolumeAndBalanceReachTheAudioPath) {
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("clip.wav")).c_str(), nullptr), S_OK);
    auto audio = Query<IBasicAudio>(graph, IID_IBasicAudio);
    // Both start outside the values expected below, so a read that leaves them untouched fails the
    // comparison.
    double linear = -1;
    float pan = -2;

    // The lowest volume is expected to be true silence. The formula would give 10^-5 there, which
    // the tolerance of 1e-6 tells apart from 0.
    for (VolumeCase c : {VolumeCase{0, 1.0}, VolumeCase{-2000, 0.1}, VolumeCase{-1050, std::pow(10.0, -1050 / 2000.0)},
                         VolumeCase{-10000, 0.0}}) {
        ASSERT_EQ(audio->put_Volume(c.volume), S_OK);
        ASSERT_TRUE(platform::media::ReadAudioPath(graph, &linear, &pan));
        EXPECT_NEAR(linear, c.linear, 1e-6) << c.volume;
    }
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
    LONG volume = 0;
    audio->get_Volume(&volume);
    // The refused calls must leave the last accepted value in place.
    EXPECT_EQ(volume, -10000);

    // The side away from the balance loses |balance|/100 dB; the near side keeps full level.
    struct BalanceCase {
        LONG balance;
        // The share of level taken from the far side, 1 - 10^(-|balance| / 2000), with the sign of
        // the balance. 2000 gives 1 - 0.1 = 0.9, and -600 gives about -0.499.
        float panorama;
    };
    for (BalanceCase c : {BalanceCase{0, 0.0f}, BalanceCase{2000, 0.9f}, BalanceCase{-2000, -0.9f},
                          BalanceCase{-600, -float(1 - std::pow(10.0, -0.3))}, BalanceCase{10000, 1.0f}}) {
        ASSERT_EQ(audio->put_Balance(c.balance), S_OK);
        ASSERT_TRUE(platform::media::ReadAudioPath(graph, &linear, &pan));
        EXPECT_NEAR(pan, c.panorama, 1e-5) << c.balance;
    }
    EXPECT_EQ(audio->put_Balance(10001), E_INVALIDARG);
    LONG balance = 0;
    audio->get_Balance(&balance);
    EXPECT_EQ(balance, 10000);
}

TEST(Video, CurrentImageIsThePictureAsAPackedDib) {
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("short.mpg")).c_str(), nullptr), S_OK);
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    LONG size = 0;
    // A call without a buffer only asks for the size needed.
    ASSERT_EQ(video->GetCurrentImage(&size, nullptr), S_OK);
    // A 40-byte header and 4 bytes per pixel without row padding, 337960 bytes in all.
    EXPECT_EQ(size, 40 + 352 * 240 * 4);
    std::vector<unsigned char> small(100);
    LONG smallSize = 100;
    // 100 bytes would hold the header but not the picture, so the call must be refused and not cut
    // short.
    EXPECT_EQ(video->GetCurrentImage(&smallSize, reinterpret_cast<LONG*>(small.data())), E_INVALIDARG);

    const auto dib = CurrentImage(graph);
    ASSERT_EQ(dib.size(), std::size_t(size));
    std::int32_t header[3];
    // Copied out because the byte buffer is not typed as integers. The three values are header
    // size, width and height.
    std::memcpy(header, dib.data(), sizeof header);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[1], 352);
    EXPECT_EQ(header[2], 240);  // positive: bottom-up
    // The shift binds tighter than the OR, so each pair is read as a little-endian 16-bit number:
    // first the planes, then the bits per pixel.
    EXPECT_EQ(dib[12] | dib[13] << 8, 1);
    EXPECT_EQ(dib[14] | dib[15] << 8, 32);

    // Colour bars, top row: white, then yellow.
    const Bgr white = PixelAt(dib, 20, 40);
    EXPECT_GT(white.r, 170);
    EXPECT_GT(white.g, 170);
    EXPECT_GT(white.b, 170);
    // Seven bars across 352 pixels are about 50 wide, so x = 75 is the middle of the second. The
    // limits are loose because the video coding is lossy.
    const Bgr yellow = PixelAt(dib, 352 / 7 + 25, 40);
    EXPECT_GT(yellow.r, 150);
    EXPECT_GT(yellow.g, 150);
    EXPECT_LT(yellow.b, 60);
}

TEST(Video, VideoCdTracksShowTheirOwnPictures) {
    const struct {
        const char* file;
        bool red;
    } cases[] = {{"vcd/MPEGAV/AVSEQ01.DAT", true}, {"vcd/MPEGAV/AVSEQ02.DAT", false}};
    for (const auto& c : cases) {
        auto graph = NewRealGraph();
        ASSERT_EQ(graph->RenderFile(Wide(MediaPath(c.file)).c_str(), nullptr), S_OK);
        const auto dib = CurrentImage(graph);
        ASSERT_FALSE(dib.empty());
        const Bgr p = PixelAt(dib, 176, 120);
        // Both colours are tested for each track, so a grey or black picture fails as surely as
        // the other track's picture does.
        EXPECT_EQ(p.r > 180 && p.b < 70, c.red) << c.file;
        EXPECT_EQ(p.b > 180 && p.r < 70, !c.red) << c.file;
    }
}

// Stands in for the application's window and records presses, releases and double clicks with
// positions in its own coordinates.
class Drain : public QWidget {
public:
    std::vector<std::pair<QEvent::Type, QPoint>> mouse;

protected:
    void mousePressEvent(QMouseEvent* e) override { mouse.emplace_back(e->type(), e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse.emplace_back(e->type(), e->position().toPoint()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse.emplace_back(e->type(), e->position().toPoint()); }
};

TEST(Video, WindowShowsFramesInTheOwnerAndForwardsInput) {
    // owner and painted are declared before graph, so they are destroyed after the local graph
    // reference.
    Drain owner;
    owner.resize(400, 300);
    owner.show();
    int painted = 0;
    platform::media::SetFramePaintedHook([&] { ++painted; });

    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("short.mpg")).c_str(), nullptr), S_OK);
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    ASSERT_EQ(window->put_Owner(platform::HandleFromWidget(&owner)), S_OK);
    ASSERT_EQ(window->put_MessageDrain(platform::HandleFromWidget(&owner)), S_OK);
    ASSERT_EQ(window->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), S_OK);
    ASSERT_EQ(window->SetWindowPosition(2, 2, 352, 240), S_OK);

    auto* widget = static_cast<QWidget*>(platform::media::VideoWidgetOf(graph));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &owner);
    // The geometry is relative to the owner, so it must match the numbers given to
    // SetWindowPosition.
    EXPECT_EQ(widget->geometry(), QRect(2, 2, 352, 240));
    LONG left = 0, top = 0, width = 0, height = 0;
    window->GetWindowPosition(&left, &top, &width, &height);
    EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{2, 2, 352, 240}));

    // Shown when the graph pauses or runs, like a renderer's own window.
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    ASSERT_EQ(control->Pause(), S_OK);
    EXPECT_TRUE(widget->isVisible());
    // Painting needs the Qt event loop, so events are pumped until a frame has been painted or 5
    // seconds have passed.
    EXPECT_TRUE(PumpUntil([&] { return painted > 0; }, 5000));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), widget->mapToGlobal(QPointF(10, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the drain can be checked at once without pumping.
    QCoreApplication::sendEvent(widget, &press);
    ASSERT_EQ(owner.mouse.size(), 1u);
    EXPECT_EQ(owner.mouse[0].first, QEvent::MouseButtonPress);
    // The point (10, 20) in the video widget is moved by the widget's offset (2, 2) into the
    // owner's coordinates.
    EXPECT_EQ(owner.mouse[0].second, QPoint(12, 22));

    ASSERT_EQ(window->put_Visible(0), S_OK);
    EXPECT_FALSE(widget->isVisible());
    // Hidden first, then detached: without a parent the widget counts as a top-level window.
    ASSERT_EQ(window->put_Owner(nullptr), S_OK);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    // The hook refers to the local painted, so it is removed before that variable goes away.
    platform::media::SetFramePaintedHook({});
}

}  // namespace
