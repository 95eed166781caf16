// The decoder threads bounded by the picture's size: the rule, what it reads
// from a parser's caps, and a real playbin whose libav decoder gets it.
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MediaTestSupport.h"
#include "platform/media/DecodeBounds.h"

using platform::media::CodedPictures;
using platform::media::CodedPicturesOf;
using platform::media::DecoderThreadsFor;

namespace {

TEST(DecoderThreads, FollowThePictureSizeNotTheCores) {
    const struct {
        CodedPictures pictures;
        int cores, threads;
    } cases[] = {
        {{1280, 720, 8, 2}, 16, 12},    // 5.5 MB of pictures per thread
        {{1920, 1080, 8, 2}, 16, 5},    // 12 MB a thread
        {{1920, 1080, 8, 2}, 4, 4},     // never more than the cores
        {{640, 360, 8, 2}, 16, 16},     // every core for small pictures
        {{1920, 1080, 10, 2}, 16, 2},   // twice as deep
        {{1920, 1080, 10, 8}, 16, 2},   // 10-bit 4:4:4, 50 MB a thread
        {{1920, 1080, 10, 8}, 64, 2},   // the same on a larger machine
        {{3840, 2160, 10, 2}, 16, 2},   // never fewer than two
        {{1920, 1080, 8, 2}, 1, 2},     // two on one core too
        {{1920, 1080, 8, 0}, 16, 8},    // grey
        {{1920, 1080, 8, 4}, 16, 4},    // 4:2:2
    };
    for (const auto& c : cases) {
        const CodedPictures& p = c.pictures;
        EXPECT_EQ(DecoderThreadsFor(p, c.cores), c.threads)
            << p.width << "x" << p.height << ", " << p.bits << " bits, " << p.chromaSamples << " chroma, " << c.cores
            << " cores";
    }
}

TEST(DecoderThreads, ReadTheParsersCaps) {
    gst_init(nullptr, nullptr);
    const struct {
        const char* caps;
        int width, height, bits, chroma;
    } cases[] = {
        {"video/x-h264,width=1920,height=1080,chroma-format=(string)4:4:4,bit-depth-luma=(uint)10", 1920, 1080, 10, 8},
        {"video/x-h265,width=1280,height=720,chroma-format=(string)4:2:0,bit-depth-luma=(uint)10", 1280, 720, 10, 2},
        {"video/x-h264,width=640,height=480,chroma-format=(string)4:2:2,bit-depth-luma=(uint)8", 640, 480, 8, 4},
        {"video/x-h264,width=64,height=48,chroma-format=(string)4:0:0", 64, 48, 8, 0},
        {"video/mpeg,mpegversion=2,width=720,height=576", 720, 576, 8, 2},  // says nothing of depth or chroma
        {"video/x-h264", 0, 0, 8, 2},
    };
    for (const auto& c : cases) {
        GstCaps* caps = gst_caps_from_string(c.caps);
        ASSERT_NE(caps, nullptr) << c.caps;
        const CodedPictures p = CodedPicturesOf(caps);
        EXPECT_EQ(p.width, c.width) << c.caps;
        EXPECT_EQ(p.height, c.height) << c.caps;
        EXPECT_EQ(p.bits, c.bits) << c.caps;
        EXPECT_EQ(p.chromaSamples, c.chroma) << c.caps;
        gst_caps_unref(caps);
    }
    EXPECT_EQ(CodedPicturesOf(nullptr).width, 0);
}

// The libav video decoder inside a prerolled playbin, or null.
GstElement* DecoderIn(GstElement* playbin) {
    GstIterator* all = gst_bin_iterate_recurse(GST_BIN(playbin));
    GValue item = G_VALUE_INIT;
    GstElement* found = nullptr;
    while (!found && gst_iterator_next(all, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_str_has_prefix(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "avdec_") &&
            g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
            found = GST_ELEMENT(gst_object_ref(element));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(all);
    return found;
}

// The usual 8-bit clip and a 10-bit 4:4:4 one at 1080p (two frames, made
// here): each decoder gets the threads its pictures call for, where it
// would take one per core (0, "auto") without the bound, and the video
// queue holds one picture instead of three.
TEST(DecoderThreads, PlaybinsDecoderGetsThem) {
    gst_init(nullptr, nullptr);
    const auto deep = std::filesystem::temp_directory_path() / ("pomrel-444-10bit-" + std::to_string(getpid()) + ".mp4");
    const std::string make = "videotestsrc num-buffers=2 ! video/x-raw,width=1920,height=1080,framerate=30/1 "
                             "! videoconvert ! video/x-raw,format=Y444_10LE ! x264enc speed-preset=ultrafast "
                             "! h264parse ! mp4mux ! filesink location=\"" + deep.string() + "\"";
    GError* error = nullptr;
    GstElement* maker = gst_parse_launch(make.c_str(), &error);
    ASSERT_TRUE(maker) << (error ? error->message : "");
    gst_element_set_state(maker, GST_STATE_PLAYING);
    GstMessage* done = gst_bus_timed_pop_filtered(GST_ELEMENT_BUS(maker), 30 * GST_SECOND,
                                                  static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_TRUE(done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS);
    gst_message_unref(done);
    gst_element_set_state(maker, GST_STATE_NULL);
    gst_object_unref(maker);

    const int cores = static_cast<int>(g_get_num_processors());
    const struct {
        std::string file;
        CodedPictures pictures;
    } cases[] = {
        {media_test::MediaPath("h264-720p.mp4"), {1280, 720, 8, 2}},
        {deep.string(), {1920, 1080, 10, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        ASSERT_TRUE(playbin);
        gchar* uri = gst_filename_to_uri(c.file.c_str(), nullptr);
        g_object_set(playbin, "uri", uri, "video-sink", gst_element_factory_make("fakesink", nullptr), "audio-sink",
                     gst_element_factory_make("fakesink", nullptr), nullptr);
        g_free(uri);
        platform::media::BoundDecodedPictures(playbin);
        gst_element_set_state(playbin, GST_STATE_PAUSED);
        ASSERT_EQ(gst_element_get_state(playbin, nullptr, nullptr, 30 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
        GstElement* decoder = DecoderIn(playbin);
        ASSERT_TRUE(decoder);
        int threads = -1;
        g_object_get(decoder, "max-threads", &threads, nullptr);
        EXPECT_EQ(threads, DecoderThreadsFor(c.pictures, cores));
        gst_object_unref(decoder);
        GstElement* queue = gst_bin_get_by_name(GST_BIN(playbin), "vqueue");
        ASSERT_TRUE(queue) << "playsink's video queue";
        guint queued = 0;
        g_object_get(queue, "max-size-buffers", &queued, nullptr);
        EXPECT_EQ(queued, platform::media::kQueuedPictures);
        gst_object_unref(queue);
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
    }
    std::filesystem::remove(deep);
}

}  // namespace
