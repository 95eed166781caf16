// Pictures are made at the size of the view they are shown in, aspect kept;
// the current image stays at the video's own size.
#include "LiveVideo.h"
#include "MediaTestSupport.h"

#include "platform/afx/QtHandles.h"
#include "platform/media/FrameStore.h"
#include "platform/media/MediaHooks.h"
#include "platform/media/ToolkitOutput.h"
#include "platform/media/VideoWidget.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

using namespace media_test;
using platform::media::FrameStore;
using platform::media::OutputPlace;
using platform::media::PictureRect;
using platform::media::PutResult;
using platform::media::ShowsOneToOne;
using platform::media::VideoOutput;

namespace {

TEST(PictureRect, FitsTheAspectCentredInTheView) {
    const struct {
        QRect view;
        double aspect;
        QRect fitted;
    } cases[] = {
        {{0, 0, 400, 300}, 16.0 / 9, {0, 37, 400, 225}},    // bars above and below
        {{0, 0, 400, 300}, 4.0 / 3, {0, 0, 400, 300}},      // exact
        {{0, 0, 300, 400}, 4.0 / 3, {0, 87, 300, 225}},     // tall view
        {{0, 0, 640, 240}, 352.0 / 240, {144, 0, 352, 240}}, // bars left and right
        {{10, 20, 400, 300}, 16.0 / 9, {10, 57, 400, 225}}, // offset view
        {{0, 0, 400, 300}, 0.0, {0, 0, 400, 300}},          // aspect unknown yet
    };
    for (const auto& c : cases) EXPECT_EQ(PictureRect(c.view, c.aspect), c.fitted) << c.aspect;
}

TEST(ShowsOneToOne, OnlyWithinAFewPerCentInBothDirections) {
    const struct {
        QSize picture, fitted;
        bool oneToOne;
    } cases[] = {
        {{1280, 720}, {1241, 698}, true},    // 720p at its own size below the frame's bars
        {{1920, 1080}, {1881, 1058}, true},  // 1080p likewise
        {{320, 240}, {330, 248}, true},      // a little room to spare
        {{320, 240}, {293, 220}, false},     // small video: the bars take too much
        {{1920, 1080}, {432, 243}, false},   // the default window
        {{320, 240}, {320, 200}, false},     // one direction is enough to scale
        {{320, 240}, {0, 0}, false},         // nothing fitted yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowsOneToOne(c.picture, c.fitted), c.oneToOne)
            << c.picture.width() << "x" << c.picture.height() << " for " << c.fitted.width() << "x" << c.fitted.height();
}

// videotestsrc into the sink bin, the way playbin drives it.
class SinkBin : public ::testing::Test {
protected:
    void SetUp() override {
        gst_init(nullptr, nullptr);
        m_store = std::make_shared<FrameStore>();
        const LiveVideo video = MakeLiveVideo(m_store, "video/x-raw,format=I420,width=320,height=240,framerate=30/1");
        ASSERT_TRUE(video.pipeline);
        m_pipeline = video.pipeline;
        m_source = video.source;
    }
    void TearDown() override {
        if (m_pipeline) {
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
        }
        m_store->Clear();
    }
    // A size GStreamer scales to waits for a frame negotiated anew from the
    // live source; with the whole suite running two to a core, five seconds
    // once went by without one.
    bool ShowsSize(const QSize& size) {
        return PumpUntil([&] { return m_store->Latest().size() == size; }, 15000);
    }
    QSize SourceSize() const {
        GstSample* sample = m_store->Source();
        if (!sample) return {};
        GstVideoInfo info;
        const bool ok = gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
        gst_sample_unref(sample);
        return ok ? QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)) : QSize();
    }

    std::shared_ptr<FrameStore> m_store;
    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;  // owned by the pipeline
};

TEST_F(SinkBin, FramesFollowTheViewAndTheSourceKeepsItsOwnSize) {
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(ShowsSize({320, 240})) << "no view yet: the video's own size";
    const struct {
        QSize view;
        QSize shown;
    } cases[] = {{{160, 200}, {160, 120}}, {{800, 300}, {400, 300}}, {{320, 240}, {320, 240}},
                 {{320, 232}, {320, 240}},  // a few pixels short: shown at its own size
                 {{320, 220}, {293, 220}}, {{0, 0}, {320, 240}}};
    for (const auto& c : cases) {
        m_store->SetViewSize(c.view);
        EXPECT_TRUE(ShowsSize(c.shown)) << c.view.width() << "x" << c.view.height() << " shows "
                                        << m_store->Latest().width() << "x" << m_store->Latest().height();
        EXPECT_EQ(SourceSize(), QSize(320, 240));
        EXPECT_DOUBLE_EQ(m_store->DisplayAspect(), 4.0 / 3);
    }
}

// Paused, no frame comes: a new view size makes the newest picture again
// from its frame at once, at the new size and in its colours, and not from
// the picture made for the old size.
TEST_F(SinkBin, APausedPictureIsMadeAgainForANewView) {
    g_object_set(m_source, "pattern", 0 /* smpte */, nullptr);
    m_store->SetViewSize({80, 60});
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    ASSERT_TRUE(ShowsSize({80, 60}));
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    ASSERT_TRUE(PumpUntil([&] { return m_store->Latest().size() == QSize(80, 60); }, 1000));
    const struct {
        QSize view, shown;
    } cases[] = {{{320, 240}, {320, 240}}, {{160, 200}, {160, 120}}, {{300, 225}, {300, 225}}};
    for (const auto& c : cases) {
        m_store->SetViewSize(c.view);
        const QImage shown = m_store->Latest();
        ASSERT_EQ(shown.size(), c.shown) << c.view.width() << "x" << c.view.height();
        // The bars' edges stay sharp: two pixels either side of the edge
        // between the first two bars (white and yellow) are each bar's own.
        const int edge = c.shown.width() / 7;
        const QColor white = shown.pixelColor(edge - 2, c.shown.height() / 4);
        const QColor yellow = shown.pixelColor(edge + 2, c.shown.height() / 4);
        EXPECT_GT(white.blue(), 170) << c.view.width() << "x" << c.view.height();
        EXPECT_LT(yellow.blue(), 60) << c.view.width() << "x" << c.view.height();
    }
}

// Before the view is known the store converts the decoder's frames at their
// own size, so the view's first size, smaller or the same, and any later one
// the store converts for, need nothing new from upstream, not even a fresh
// negotiation; only a view larger than the video asks GStreamer for pictures
// scaled up.
TEST_F(SinkBin, TheFramesFormatStaysUntilAViewIsLargerThanTheVideo) {
    GstElement* sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "video-sink");
    ASSERT_TRUE(sink);
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    const auto format = [pad]() -> std::string {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) return "";
        const gchar* name = gst_structure_get_string(gst_caps_get_structure(caps, 0), "format");
        const std::string value = name ? name : "";
        gst_caps_unref(caps);
        return value;
    };
    // Each request upstream to negotiate again, as the source sees it.
    std::atomic<int> reconfigures{0};
    GstPad* sourcePad = gst_element_get_static_pad(m_source, "src");
    gst_pad_add_probe(
        sourcePad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer count) {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_RECONFIGURE) ++*static_cast<std::atomic<int>*>(count);
            return GST_PAD_PROBE_OK;
        },
        &reconfigures, nullptr);
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    EXPECT_TRUE(ShowsSize({320, 240}));
    EXPECT_EQ(format(), "I420") << "no view yet";
    const int before = reconfigures;
    const struct {
        QSize view, shown;
        const char* format;
    } cases[] = {{{160, 120}, {160, 120}, "I420"}, {{200, 150}, {200, 150}, "I420"}, {{320, 240}, {320, 240}, "I420"},
                 {{640, 480}, {640, 480}, "BGRx"}};
    for (const auto& c : cases) {
        m_store->SetViewSize(c.view);
        EXPECT_TRUE(ShowsSize(c.shown)) << c.view.width() << "x" << c.view.height();
        EXPECT_EQ(format(), c.format) << c.view.width() << "x" << c.view.height();
        if (std::string(c.format) == "I420") {
            EXPECT_EQ(reconfigures, before) << "negotiated again for " << c.view.width() << "x" << c.view.height();
        }
    }
    gst_object_unref(sourcePad);
    gst_object_unref(pad);
    gst_object_unref(sink);
}

TEST_F(SinkBin, AViewKnownBeforehandScalesTheFirstPicture) {
    m_store->SetViewSize({200, 100});
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    ASSERT_TRUE(PumpUntil([&] { return !m_store->Latest().isNull(); }, 5000));
    EXPECT_EQ(m_store->Latest().size(), QSize(133, 100));
}

// The colour bars reach both sides of a view a few pixels short of the
// video: drawn pixel for pixel and cut above and below, not shrunk between
// black bars.
TEST_F(SinkBin, AFrameNearTheViewsSizeIsDrawnPixelForPixel) {
    g_object_set(m_source, "pattern", 0 /* smpte */, nullptr);
    platform::media::VideoWidget view(m_store, nullptr);
    view.resize(320, 232);
    view.show();
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    ASSERT_TRUE(ShowsSize({320, 240}));
    const QImage shown = view.grab().toImage();
    for (int x : {0, 319}) {
        const QColor edge = shown.pixelColor(x, 60);
        EXPECT_GT(edge.red() + edge.green() + edge.blue(), 150) << "column " << x << " is a black bar";
    }
}

// The colour survives each way a picture is made: shrunk and converted one
// to one by the store (also before the view is known), scaled up by
// GStreamer.
TEST_F(SinkBin, EveryPathKeepsTheColour) {
    g_object_set(m_source, "pattern", 4 /* red */, nullptr);
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    const struct {
        QSize view, shown;
    } cases[] = {{{160, 120}, {160, 120}}, {{320, 240}, {320, 240}}, {{0, 0}, {320, 240}}, {{640, 480}, {640, 480}}};
    for (const auto& c : cases) {
        m_store->SetViewSize(c.view);
        ASSERT_TRUE(ShowsSize(c.shown)) << c.view.width() << "x" << c.view.height();
        const QImage shown = m_store->Latest();
        for (const QPoint at : {QPoint(0, 0), QPoint(c.shown.width() / 2, c.shown.height() / 2),
                                QPoint(c.shown.width() - 1, c.shown.height() - 1)}) {
            const QColor colour = shown.pixelColor(at);
            EXPECT_TRUE(colour.red() > 230 && colour.green() < 30 && colour.blue() < 30)
                << c.view.width() << "x" << c.view.height() << " at " << at.x() << "," << at.y() << ": "
                << colour.red() << "," << colour.green() << "," << colour.blue();
        }
    }
}

// Pictures the store draws are drawn into the one before last when nobody
// holds it any more; a picture someone still holds is never drawn over.
TEST_F(SinkBin, AHeldPictureIsNeverDrawnOver) {
    g_object_set(m_source, "pattern", 4 /* red */, nullptr);
    m_store->SetViewSize({320, 240});
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    ASSERT_TRUE(ShowsSize({320, 240}));
    const QImage held = m_store->Latest();
    const QColor red = held.pixelColor(160, 120);
    g_object_set(m_source, "pattern", 6 /* blue */, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_store->Latest().pixelColor(160, 120).blue() > 200; }, 5000));
    // A few more frames, so that the store has reused what it could.
    const QImage blue = m_store->Latest();
    ASSERT_TRUE(PumpUntil([&] { return m_store->Latest().constBits() != blue.constBits(); }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return m_store->Latest().constBits() != blue.constBits(); }, 5000));
    EXPECT_EQ(held.pixelColor(160, 120), red);
    EXPECT_EQ(held.pixelColor(0, 0), red);
}

// An output that counts what it is asked, and fails where it is told to.
class CountingOutput : public VideoOutput {
public:
    enum class Fails { Never, AtCanvas, AtPut };
    explicit CountingOutput(Fails fails) : m_fails(fails) {}
    const char* Name() const override { return "counting"; }
    bool Reconfigure(const OutputPlace&, std::string*) override { return true; }
    QImage NewCanvas(const QSize&, std::string* why) override {
        if (m_fails == Fails::AtCanvas) *why = "no canvas";
        return {};
    }
    PutResult Put(const platform::media::Picture& picture, std::string* why) override {
        ++puts;
        std::lock_guard lock(m_lock);
        m_last = picture.image;
        if (m_fails != Fails::AtPut) return PutResult::Shown;
        *why = "refused";
        return PutResult::Failed;
    }
    PutResult Expose(const platform::media::Picture&, std::string*) override { return PutResult::Skipped; }
    void Close() override {}
    QImage Last() {
        std::lock_guard lock(m_lock);
        return m_last;
    }

    std::atomic<int> puts{0};

private:
    const Fails m_fails;
    std::mutex m_lock;
    QImage m_last;
};

// However many pictures an output fails on, the view hears of it once, with
// the cause; the pictures are made all the same, and the output that takes
// over is handed the next ones.
TEST_F(SinkBin, AFailingOutputIsReportedOnceAndThePicturesGoOn) {
    g_object_set(m_source, "pattern", 4 /* red */, nullptr);
    m_store->SetViewSize({160, 120});
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    const struct {
        CountingOutput::Fails fails;
        const char* why;
    } cases[] = {{CountingOutput::Fails::AtCanvas, "no canvas"}, {CountingOutput::Fails::AtPut, "refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto failing = std::make_shared<CountingOutput>(c.fails);
        std::atomic<int> reports{0};
        std::string cause;
        m_store->SetOutput(failing, [&](const std::string& why) {
            ++reports;
            cause = why;
        });
        const int first = failing->puts;
        ASSERT_TRUE(PumpUntil([&] { return failing->puts >= first + 10; }, 5000));
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(cause, c.why);
        EXPECT_EQ(m_store->Latest().size(), QSize(160, 120));

        auto next = std::make_shared<CountingOutput>(CountingOutput::Fails::Never);
        m_store->SetOutput(next, [&](const std::string&) { ++reports; });
        ASSERT_TRUE(PumpUntil([&] { return next->puts >= 3; }, 5000));
        const QColor shown = next->Last().pixelColor(80, 60);
        EXPECT_TRUE(shown.red() > 230 && shown.green() < 30 && shown.blue() < 30);
        EXPECT_EQ(reports, 1) << "the output that took over was reported";
    }
    m_store->SetOutput(nullptr);
}

// An output with memory of its own for pictures, which tells the pictures
// put on it that were made elsewhere.
class CanvasOutput : public VideoOutput {
public:
    const char* Name() const override { return "canvases"; }
    bool Reconfigure(const OutputPlace&, std::string*) override { return true; }
    QImage NewCanvas(const QSize& size, std::string*) override {
        QImage canvas(size, QImage::Format_RGB32);
        std::lock_guard lock(m_lock);
        m_canvases.push_back(canvas.constBits());
        return canvas;
    }
    PutResult Put(const platform::media::Picture& picture, std::string*) override {
        std::lock_guard lock(m_lock);
        ++puts;
        if (std::find(m_canvases.begin(), m_canvases.end(), picture.image.constBits()) == m_canvases.end()) ++foreign;
        return PutResult::Shown;
    }
    PutResult Expose(const platform::media::Picture&, std::string*) override { return PutResult::Skipped; }
    void Close() override {}

    std::atomic<int> puts{0};
    std::atomic<int> foreign{0};

private:
    std::mutex m_lock;
    std::vector<const uchar*> m_canvases;  // kept alive by the pictures while they count
};

// Pictures made before the output was there are not drawn into again for
// it: each would be copied once more on its way to the screen.
TEST_F(SinkBin, PicturesMadeBeforeTheOutputAreNotUsedForIt) {
    m_store->SetViewSize({320, 240});
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    ASSERT_TRUE(ShowsSize({320, 240}));
    const QImage first = m_store->Latest();
    ASSERT_TRUE(PumpUntil([&] { return m_store->Latest().constBits() != first.constBits(); }, 5000));
    auto output = std::make_shared<CanvasOutput>();
    m_store->SetOutput(output);
    ASSERT_TRUE(PumpUntil([&] { return output->puts >= 10; }, 5000));
    EXPECT_EQ(output->foreign, 0) << "of " << output->puts;
    m_store->SetOutput(nullptr);
}

// On a scaled screen a picture made at the view's size in device pixels is
// drawn pixel for pixel: the edge between its two halves stays one pixel
// wide, where a picture drawn at the logical size and blown up would step
// every two.
TEST(PaintPicture, APictureAtTheDevicesSizeIsDrawnPixelForPixel) {
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) picture.setPixel(x, y, 0xffffffff);
    for (const double ratio : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(ratio);
        QImage screen(220, 100, QImage::Format_RGB32);
        screen.setDevicePixelRatio(ratio);
        screen.fill(Qt::gray);
        QPainter painter(&screen);
        const QRect target = platform::media::PaintPicture(painter, screen.size(), {picture, 2.0, 1});
        painter.end();
        EXPECT_EQ(target, QRect(10, 0, 200, 100));
        EXPECT_EQ(screen.pixel(5, 50), 0xff000000u) << "the bar at the left";
        EXPECT_EQ(screen.pixel(109, 50), 0xff000000u);
        EXPECT_EQ(screen.pixel(110, 50), 0xffffffffu);
        EXPECT_EQ(screen.pixel(214, 50), 0xff000000u) << "the bar at the right";
    }
}

TEST(Video, CurrentImageStaysAtTheVideosOwnSizeInASmallView) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("short.mpg")).c_str(), nullptr), S_OK);
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    ASSERT_EQ(window->put_Owner(platform::HandleFromWidget(&owner)), S_OK);
    ASSERT_EQ(window->SetWindowPosition(0, 0, 176, 200), S_OK);
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return Position(graph) > 0.3; }, 5000));
    ASSERT_EQ(control->Pause(), S_OK);

    const auto dib = CurrentImage(graph);
    ASSERT_EQ(dib.size(), std::size_t(40 + 352 * 240 * 4));
    std::int32_t header[3];
    std::memcpy(header, dib.data(), sizeof header);
    EXPECT_EQ(header[1], 352);
    EXPECT_EQ(header[2], 240);
    const Bgr white = PixelAt(dib, 20, 40);
    EXPECT_GT(white.r + white.g + white.b, 3 * 170);

    // The view shows the whole picture shrunk, bars above and below.
    auto* widget = static_cast<QWidget*>(platform::media::VideoWidgetOf(graph));
    ASSERT_NE(widget, nullptr);
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(88, 10), QColor(Qt::black));
    const QColor top = shown.pixelColor(10, 100 - 60 + 10);
    EXPECT_GT(top.red() + top.green() + top.blue(), 3 * 170) << "white bar at the picture's top left";
    ASSERT_EQ(window->put_Owner(nullptr), S_OK);
}

}  // namespace
