// Each planar format the store converts itself reaches the store as the
// decoder gave it (GStreamer's converter passes it through), at the video's
// own size and shrunk, and comes out in its colours.
#include "MediaTestSupport.h"

#include "platform/media/FrameStore.h"
#include "platform/media/VideoSinkBin.h"

#include <gst/gst.h>

#include <QImage>

#include <memory>
#include <string>

using namespace media_test;
using platform::media::FrameStore;

namespace {

// The format on the appsink's pad, or "" before it is negotiated.
std::string FormatAt(GstElement* pipeline) {
    // The lookup descends into nested bins, so it reaches an element inside the bin that
    // MakeVideoSinkBin returns. It hands back a new reference, released below.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "video-sink");
    if (!sink) return "";
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    GstCaps* caps = gst_pad_get_current_caps(pad);
    std::string format;
    if (caps) {
        // The string belongs to the caps structure, so it is copied before the caps are released.
        const gchar* name = gst_structure_get_string(gst_caps_get_structure(caps, 0), "format");
        format = name ? name : "";
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    gst_object_unref(sink);
    return format;
}

// Each format gets its own store and pipeline, so no picture or negotiated caps carry over from
// the format before.
TEST(StoreFormats, EachIsConvertedByTheStoreInItsColours) {
    gst_init(nullptr, nullptr);
    const char* formats[] = {"I420", "YV12", "Y42B", "Y444", "I420_10LE", "I422_10LE", "Y444_10LE"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        auto store = std::make_shared<FrameStore>();
        GstElement* pipeline = gst_pipeline_new(nullptr);
        GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        GstElement* sink = platform::media::MakeVideoSinkBin(store);
        ASSERT_TRUE(source && filter && sink);
        // A live source keeps making pictures at the clock's pace, so new ones still arrive after
        // the view size changes. The pattern is one flat colour, so a single pixel can stand for
        // the picture.
        g_object_set(source, "is-live", TRUE, "pattern", 4 /* red */, nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, 320,
                                            "height", G_TYPE_INT, 240, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline), source, filter, sink, nullptr);
        ASSERT_TRUE(gst_element_link_many(source, filter, sink, nullptr));
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        // The empty size asks for the video's own 320x240. The second is exactly half of it, with
        // the same 4:3 shape, so the shrunk picture should fill it exactly.
        for (const QSize view : {QSize(), QSize(160, 120)}) {
            const QSize shown = view.isEmpty() ? QSize(320, 240) : view;
            store->SetViewSize(view);
            // The two passes expect different sizes, so a picture left from the first cannot end
            // the second wait.
            ASSERT_TRUE(PumpUntil([&] { return store->Latest().size() == shown; }, 15000))
                << "nothing at " << shown.width() << "x" << shown.height();
            EXPECT_EQ(FormatAt(pipeline), format) << "GStreamer converted it";
            const QColor colour = store->Latest().pixelColor(shown.width() / 2, shown.height() / 2);
            // The margins leave room for rounding between YUV and RGB.
            EXPECT_TRUE(colour.red() > 230 && colour.green() < 30 && colour.blue() < 30)
                << shown.width() << "x" << shown.height() << ": " << colour.red() << "," << colour.green() << ","
                << colour.blue();
        }
        // GStreamer requires the NULL state before the last reference to a pipeline is dropped.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        store->Clear();
    }
}

}  // namespace
