// The video widget on a real X server, as the player uses it: its output is
// chosen once (shared memory, or the toolkit when asked), the picture stays
// on the screen when the top-level window is made anew around it, and when
// shared memory runs out the toolkit takes over, once, and the picture goes
// on. Pictures are read back from the server. Run at a scale factor of 1
// and of 2: at 2 the pictures are made at the device's pixels.
#include "media/LiveVideo.h"
#include "platform/media/FrameStore.h"
#include "platform/media/VideoWidget.h"

#include <gtest/gtest.h>

#include <gst/gst.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using platform::media::FrameStore;
using platform::media::VideoWidget;

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

bool PumpUntil(const std::function<bool()>& done, int msBound) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < msBound) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

enum Pattern { kRed = 4, kBlue = 6 };

class VideoWidgetCheck : public ::testing::Test {
protected:
    void SetUp() override {
        m_c = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_c));
        m_store = std::make_shared<FrameStore>();
        const media_test::LiveVideo video =
            media_test::MakeLiveVideo(m_store, "video/x-raw,format=I420,width=640,height=480,framerate=30/1");
        ASSERT_TRUE(video.pipeline);
        m_pipeline = video.pipeline;
        m_source = video.source;
        Play(kRed);
        unsetenv("POMREL_VIDEO_OUTPUT");
    }
    void TearDown() override {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
        m_view.reset();
        m_top.reset();
        m_store->Clear();
        if (m_c) xcb_disconnect(m_c);
        unsetenv("POMREL_VIDEO_OUTPUT");
    }

    // A top-level window at the screen's corner with the video in it, as the
    // player nests it: inside a widget of the top-level window.
    void Show() {
        m_top = std::make_unique<QWidget>();
        m_top->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_top->setGeometry(0, 0, 320, 240);
        auto* inner = new QWidget(m_top.get());
        inner->setGeometry(0, 0, 320, 240);
        m_view = std::make_unique<VideoWidget>(m_store, inner);
        m_view->setGeometry(10, 10, 300, 225);
        m_top->show();
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }

    void Play(Pattern pattern) { g_object_set(m_source, "pattern", pattern, nullptr); }

    // The colour the screen shows at a point of the view (logical units).
    QRgb OnScreen(const QPoint& inView) {
        const qreal ratio = m_view->devicePixelRatioF();
        const QPoint at = m_view->mapTo(m_top.get(), inView) * ratio;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(xcb_get_image_reply(
            m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < 4) return 0;
        QRgb pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(reply.get()), 4);
        return pixel | 0xff000000;
    }
    static bool Is(QRgb pixel, Pattern pattern) {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        return pattern == kRed ? r > 200 && g < 60 && b < 60 : b > 200 && r < 60 && g < 60;
    }
    // Until the middle of the view shows the pattern.
    bool Shows(Pattern pattern) {
        return PumpUntil([&] { return Is(OnScreen(QPoint(150, 112)), pattern); }, 10000);
    }

    xcb_connection_t* m_c = nullptr;
    std::shared_ptr<FrameStore> m_store;
    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    std::unique_ptr<QWidget> m_top;
    std::unique_ptr<VideoWidget> m_view;
};

TEST_F(VideoWidgetCheck, SharedMemoryUnlessTheToolkitIsAskedFor) {
    const struct {
        const char* asked;
        const char* output;
    } cases[] = {{nullptr, "shm"}, {"shm", "shm"}, {"toolkit", "toolkit"}, {"no-such-output", "shm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        if (c.asked)
            setenv("POMREL_VIDEO_OUTPUT", c.asked, 1);
        else
            unsetenv("POMREL_VIDEO_OUTPUT");
        QWidget owner;
        VideoWidget view(m_store, &owner);
        EXPECT_STREQ(view.OutputName(), c.output);
    }
}

// Each output makes the pictures at the device's pixels, shows them, and
// shows the next ones.
TEST_F(VideoWidgetCheck, EachOutputShowsThePicturesAtTheDevicesSize) {
    for (const char* output : {"shm", "toolkit"}) {
        SCOPED_TRACE(output);
        setenv("POMREL_VIDEO_OUTPUT", output, 1);
        Play(kRed);
        Show();
        ASSERT_STREQ(m_view->OutputName(), output);
        ASSERT_TRUE(Shows(kRed));
        const QSize device = m_view->size() * m_view->devicePixelRatioF();
        EXPECT_EQ(m_store->Latest().size(), device);
        Play(kBlue);
        EXPECT_TRUE(Shows(kBlue));
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        m_view.reset();
        m_top.reset();
    }
}

// Changing the stay-on-top flag makes the top-level's X window anew, and the
// video's own window dies with the old one; the widget makes its own anew
// inside the new one and the pictures go on there.
TEST_F(VideoWidgetCheck, APictureSurvivesATopLevelWindowMadeAnew) {
    Show();
    ASSERT_STREQ(m_view->OutputName(), "shm");
    ASSERT_TRUE(Shows(kRed));
    const WId before = m_top->windowHandle()->winId();
    m_top->setWindowFlags(m_top->windowFlags() | Qt::WindowStaysOnTopHint);
    m_top->show();
    ASSERT_TRUE(PumpUntil([&] { return m_top->windowHandle()->winId() != before; }, 5000))
        << "the toolkit kept the top-level window: nothing to check";
    Play(kBlue);
    EXPECT_TRUE(Shows(kBlue));
    EXPECT_STREQ(m_view->OutputName(), "shm");
}

// With no descriptor left, shared memory for a picture of a new size cannot
// be had: the toolkit takes over and the pictures keep coming.
TEST_F(VideoWidgetCheck, OutOfDescriptorsTheToolkitTakesOver) {
    Show();
    ASSERT_STREQ(m_view->OutputName(), "shm");
    ASSERT_TRUE(Shows(kRed));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    int lowestFree = 0;
    while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
    rlimit none = old;
    none.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    m_view->setGeometry(10, 10, 280, 210);
    const bool tookOver = PumpUntil([&] { return std::string(m_view->OutputName()) == "toolkit"; }, 10000);
    // Given back at once: GStreamer, too, needs descriptors for what it
    // makes anew (a buffer pool for the new size).
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_TRUE(tookOver);
    Play(kBlue);
    EXPECT_TRUE(Shows(kBlue));
    EXPECT_STREQ(m_view->OutputName(), "toolkit") << "chosen for good";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    return RUN_ALL_TESTS();
}
