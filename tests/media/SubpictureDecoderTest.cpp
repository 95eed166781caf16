// Picture subtitles through GStreamer's decoder: a real DVD subpicture of
// the test film becomes an image placed low on its canvas, and damaged
// packets before it are dropped without stopping the ones that follow.
#include "MediaTestSupport.h"

#include "platform/media/SubpictureDecoder.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <vector>

using namespace media_test;
using platform::media::CanDecodePictureSubtitle;
using platform::media::Subpicture;
using platform::media::SubpictureDecoder;

namespace {

// The DVD subtitle stream of the test film as it leaves the demuxer: its
// caps and its first packet.
struct DvdStream {
    GstCaps* caps = nullptr;
    GstBuffer* first = nullptr;
    ~DvdStream() {
        if (caps) gst_caps_unref(caps);
        if (first) gst_buffer_unref(first);
    }
};

void ReadDvdStream(DvdStream& stream) {
    const std::string description = "filesrc location=\"" + MediaPath("film-dvdsub.mkv") +
                                    "\" ! matroskademux ! subpicture/x-dvd ! appsink name=out sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    ASSERT_TRUE(pipeline) << (error ? error->message : "");
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 10 * GST_SECOND)) {
        stream.caps = gst_caps_ref(gst_sample_get_caps(sample));
        stream.first = gst_buffer_ref(gst_sample_get_buffer(sample));
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(out);
    gst_object_unref(pipeline);
}

GstBuffer* Bytes(const std::vector<guint8>& bytes, GstClockTime pts) {
    GstBuffer* buffer = bytes.empty() ? gst_buffer_new() : gst_buffer_new_memdup(bytes.data(), bytes.size());
    GST_BUFFER_PTS(buffer) = pts;
    return buffer;
}

}  // namespace

TEST(SubpictureDecoder, DamagedPacketsAreDroppedAndARealOneIsPlacedLowOnItsCanvas) {
    if (!HasElements({"dvdsubdec", "matroskademux"})) GTEST_SKIP() << "no DVD subtitle decoder";
    DvdStream stream;
    ReadDvdStream(stream);
    ASSERT_TRUE(stream.caps && stream.first);
    ASSERT_TRUE(CanDecodePictureSubtitle(stream.caps));
    auto decoder = SubpictureDecoder::Make(stream.caps);
    ASSERT_TRUE(decoder);

    // Too short for a header, lengths past the end, control offsets that loop.
    const std::vector<std::vector<guint8>> damaged = {
        {}, {0x00}, {0xff, 0xff, 0xff, 0xff}, {0x00, 0x10, 0x00, 0x04, 0x00, 0x04, 0x00, 0x04, 0xff, 0xff},
        std::vector<guint8>(300, 0xaa)};
    GstClockTime pts = 100 * GST_MSECOND;
    for (const auto& bytes : damaged) {
        GstBuffer* buffer = Bytes(bytes, pts);
        decoder->Push(buffer);
        gst_buffer_unref(buffer);
        for (const Subpicture& made : decoder->Take()) EXPECT_TRUE(made.image.isNull()) << bytes.size();
        pts += 100 * GST_MSECOND;
    }

    decoder->Push(stream.first);
    std::vector<Subpicture> made = decoder->Take();
    const auto shown = std::find_if(made.begin(), made.end(), [](const Subpicture& s) { return !s.image.isNull(); });
    ASSERT_NE(shown, made.end());
    EXPECT_EQ(shown->pts, GST_BUFFER_PTS(stream.first));
    EXPECT_NEAR(double(shown->duration) / GST_SECOND, 2.0, 0.05);
    // The cue's text, bottom centre of the 320x240 canvas.
    EXPECT_GT(shown->area.top(), 0.7);
    EXPECT_LE(shown->area.bottom(), 1.0);
    EXPECT_NEAR(shown->area.center().x(), 0.5, 0.05);
    EXPECT_NEAR(shown->image.width(), shown->area.width() * 320, 1);
}
