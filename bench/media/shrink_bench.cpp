// shrink_bench [FRAMES]
//
// The cost of turning a decoded frame (8-bit or 10-bit, 4:2:0 or 4:4:4) into
// the picture of a smaller view, or of a view its own size, on the same
// frames in the same run:
//  - ours: the shrinker (one pass from planar YUV to the view's RGB);
//  - GStreamer: videoconvertscale with method=bilinear2 into BGRx at the
//    view's size (at the frame's own size it only converts), the element the
//    player used before (and still uses for other formats), fed by appsrc;
//    its figure is the pipeline's CPU less that of the same pipeline without
//    the element.
// Prints milliseconds of CPU per frame for each and their ratio.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/FrameStore.h"
#include "platform/media/Shrink.h"

namespace {

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
}

// A few different frames of a moving test picture, so that the caches see
// new pixels each time as they would from a decoder.
std::vector<GstSample*> Frames(const char* format, int width, int height, int count) {
    const std::string description =
        "videotestsrc pattern=ball background-color=0xff336699 num-buffers=" + std::to_string(count) +
        " ! video/x-raw,format=" + format + ",width=" + std::to_string(width) + ",height=" + std::to_string(height) +
        ",framerate=30/1 ! appsink name=out sync=false";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::vector<GstSample*> frames;
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND))
        frames.push_back(sample);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return frames;
}

double OursPerFrame(const std::vector<GstSample*>& frames, int outW, int outH, int runs) {
    platform::media::Shrinker shrinker;
    const auto matrix = platform::media::YuvToRgb::For(0.2126, 0.0722, false);
    std::vector<uint32_t> out(static_cast<size_t>(outW) * outH);
    const double start = CpuSeconds();
    for (int i = 0; i < runs; ++i) {
        GstSample* sample = frames[i % frames.size()];
        GstVideoInfo info;
        gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
        GstVideoFrame frame;
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ);
        const platform::media::YuvPlanes planes = platform::media::PlanesOf(frame);
        shrinker.Run(planes, matrix, out.data(), outW * 4, outW, outH);
        gst_video_frame_unmap(&frame);
    }
    return (CpuSeconds() - start) / runs * 1000;
}

// CPU per frame of appsrc -> [middle] -> appsink over the frames.
double PipelinePerFrame(const std::vector<GstSample*>& frames, const std::string& middle, int runs) {
    const std::string description = "appsrc name=in format=time ! " + middle + "appsink name=out sync=false";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(source, "caps", gst_sample_get_caps(frames[0]), nullptr);
    g_object_set(sink, "max-buffers", 2u, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const double start = CpuSeconds();
    for (int i = 0; i < runs; ++i) {
        GstBuffer* buffer = gst_buffer_copy(gst_sample_get_buffer(frames[i % frames.size()]));
        GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(i) * GST_SECOND / 30;
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        if (GstSample* out = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND)) gst_sample_unref(out);
    }
    const double perFrame = (CpuSeconds() - start) / runs * 1000;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return perFrame;
}

}  // namespace

int main(int argc, char** argv) {
    gst_init(&argc, &argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
    const struct {
        const char* format;
        int w, h, outW, outH;
    } cases[] = {{"I420", 1920, 1080, 420, 236},       {"I420", 1280, 720, 420, 236},
                 {"I420", 1920, 1080, 960, 540},       {"I420", 720, 480, 420, 280},
                 {"I420", 1920, 1080, 1920, 1080},     {"I420", 1280, 720, 1280, 720},
                 {"Y444", 1920, 1080, 420, 236},       {"Y444", 1920, 1080, 1920, 1080},
                 {"I420_10LE", 1920, 1080, 420, 236},  {"I420_10LE", 1920, 1080, 1920, 1080},
                 {"Y444_10LE", 1920, 1080, 420, 236},  {"Y444_10LE", 1920, 1080, 1920, 1080},
                 {"Y444_10LE", 1280, 720, 1280, 720}};
    std::printf("%-34s %12s %14s %8s\n", "frame -> view", "ours ms", "GStreamer ms", "ratio");
    for (const auto& c : cases) {
        const auto frames = Frames(c.format, c.w, c.h, 8);
        if (frames.empty()) {
            std::fprintf(stderr, "no test frames\n");
            return 1;
        }
        const double ours = OursPerFrame(frames, c.outW, c.outH, runs);
        const std::string caps =
            "video/x-raw,format=BGRx,width=" + std::to_string(c.outW) + ",height=" + std::to_string(c.outH) + " ! ";
        const double bare = PipelinePerFrame(frames, "", runs);
        const double scaled = PipelinePerFrame(frames, "videoconvertscale method=4 ! " + caps, runs);
        const double theirs = scaled - bare;
        char label[64];
        std::snprintf(label, sizeof label, "%s %dx%d -> %dx%d", c.format, c.w, c.h, c.outW, c.outH);
        std::printf("%-34s %12.2f %14.2f %8.2f\n", label, ours, theirs, theirs / ours);
        for (GstSample* s : frames) gst_sample_unref(s);
    }
    return 0;
}
