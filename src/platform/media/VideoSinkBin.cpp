#include "platform/media/VideoSinkBin.h"

#include "platform/media/FrameStore.h"
#include "platform/sys/Log.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace platform::media {

namespace {
// GStreamer's "bilinear2": bilinear weights spread over the whole footprint of
// an output pixel. Two-tap bilinear samples only the nearest two source
// pixels, which is no better than nearest-neighbour at a shrink of three.
constexpr int kScaleMethod = 4;

FrameStore& StoreOf(gpointer data) { return **static_cast<std::shared_ptr<FrameStore>*>(data); }

void ForgetStore(gpointer data) { delete static_cast<std::shared_ptr<FrameStore>*>(data); }

GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
        StoreOf(data).Put(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        StoreOf(data).Put(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

// On the scaler's input: the decoder's format before the scaler negotiates
// its output (so that even the first picture comes at the view's size when
// the view is known), and each frame as decoded.
GstPadProbeReturn OnSourceData(GstPad*, GstPadProbeInfo* info, gpointer data) {
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        StoreOf(data).PutSourceBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
    } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); event && GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        StoreOf(data).PutSourceCaps(caps);
    }
    return GST_PAD_PROBE_OK;
}

// The deinterlacer goes in front of the scaler when the first interlaced
// format comes, and stays (it passes progressive frames through): a
// progressive video never meets it.
struct Deinterlacing {
    GstElement* bin = nullptr;     // not referenced: the probe lives on its pad
    GstElement* scaler = nullptr;  // the same
    GstPad* ghost = nullptr;
    bool inserted = false;
};

void ForgetDeinterlacing(gpointer data) { delete static_cast<Deinterlacing*>(data); }

bool IsInterlaced(GstCaps* caps) {
    GstVideoInfo info;
    return caps && gst_video_info_from_caps(&info, caps) &&
           GST_VIDEO_INFO_INTERLACE_MODE(&info) != GST_VIDEO_INTERLACE_MODE_PROGRESSIVE;
}

// Whether the deinterlacer works on frames of these caps, rather than only
// passing them through (its first template lists what it deinterlaces).
bool Deinterlaceable(GstElementFactory* factory, GstCaps* caps) {
    for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
        auto* templ = static_cast<GstStaticPadTemplate*>(t->data);
        if (templ->direction != GST_PAD_SINK) continue;
        GstCaps* all = gst_static_pad_template_get_caps(templ);
        GstCaps* worked = gst_caps_copy_nth(all, 0);
        const bool can = gst_caps_can_intersect(worked, caps);
        gst_caps_unref(worked);
        gst_caps_unref(all);
        return can;
    }
    return false;
}

void InsertDeinterlacer(Deinterlacing& d, GstCaps* caps) {
    GstElementFactory* factory = gst_element_factory_find("deinterlace");
    if (!factory) {
        LOG_WARNING("media", "interlaced video shown as it is: the GStreamer element \"deinterlace\" is missing");
        return;
    }
    const bool can = Deinterlaceable(factory, caps);
    GstElement* deinterlacer = can ? gst_element_factory_create(factory, nullptr) : nullptr;
    gst_object_unref(factory);
    if (!deinterlacer) {
        gchar* text = gst_caps_to_string(caps);
        LOG_WARNING("media", "interlaced video shown as it is: no deinterlacer for %s", text);
        g_free(text);
        return;
    }
    // Running before the format reaches it, and then in the caps' way: the
    // ghost pad's target moves from the scaler to the deinterlacer.
    gst_bin_add(GST_BIN(d.bin), deinterlacer);
    gst_element_sync_state_with_parent(deinterlacer);
    GstPad* input = gst_element_get_static_pad(deinterlacer, "sink");
    gst_ghost_pad_set_target(GST_GHOST_PAD(d.ghost), input);
    gst_object_unref(input);
    if (!gst_element_link(deinterlacer, d.scaler)) {
        LOG_ERROR("media", "cannot link the deinterlacer to the scaler");
        return;
    }
    d.inserted = true;
    LOG_DEBUG("media", "interlaced video: deinterlaced before it is scaled");
}

GstPadProbeReturn OnSinkCaps(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& d = *static_cast<Deinterlacing*>(data);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (d.inserted || !event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    if (IsInterlaced(caps)) InsertDeinterlacer(d, caps);
    return GST_PAD_PROBE_OK;
}

GstElement* MakeAppSink(const std::shared_ptr<FrameStore>& store) {
    GstElement* sink = gst_element_factory_make("appsink", "video-sink");
    if (!sink) return nullptr;
    // One frame waiting is enough: the widget only ever shows the newest, and
    // a deeper queue would hold pictures the user never sees. The store keeps
    // the frames the product asks for, so the sink keeps no last sample.
    GstCaps* caps = gst_caps_from_string(FrameStore::SinkCaps());
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = OnPreroll;
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<FrameStore>(store), ForgetStore);
    return sink;
}
}  // namespace

GstElement* MakeVideoSinkBin(const std::shared_ptr<FrameStore>& store) {
    const char* names[] = {"videoconvertscale", "capsfilter", "appsink"};
    GstElement* scaler = gst_element_factory_make(names[0], nullptr);
    GstElement* filter = gst_element_factory_make(names[1], nullptr);
    GstElement* sink = MakeAppSink(store);
    GstElement* elements[] = {scaler, filter, sink};
    for (int i = 0; i < 3; ++i) {
        if (elements[i]) continue;
        LOG_ERROR("media", "the GStreamer element \"%s\" is missing", names[i]);
        for (GstElement* e : elements)
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    g_object_set(scaler, "method", kScaleMethod, "add-borders", FALSE, nullptr);
    // The view's size sets the filter's caps from the user-interface thread
    // while the streaming thread may be negotiating the size before: in the
    // default mode a change between the scaler's caps query and the filter's
    // accepting them ends the stream as not negotiated (seen once under
    // load, when a window nudge changed the size twice in a row). The
    // previous caps stay acceptable until the new ones are in use.
    gst_util_set_object_arg(G_OBJECT(filter), "caps-change-mode", "delayed");
    GstElement* bin = gst_bin_new("video-sink-bin");
    gst_bin_add_many(GST_BIN(bin), scaler, filter, sink, nullptr);
    if (!gst_element_link_many(scaler, filter, sink, nullptr)) {
        LOG_ERROR("media", "cannot link the video sink bin");
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    GstPad* pad = gst_element_get_static_pad(scaler, "sink");
    gst_pad_add_probe(pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      OnSourceData, new std::shared_ptr<FrameStore>(store), ForgetStore);
    GstPad* ghost = gst_ghost_pad_new("sink", pad);
    gst_element_add_pad(bin, ghost);
    gst_object_unref(pad);
    gst_pad_add_probe(ghost, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnSinkCaps,
                      new Deinterlacing{bin, scaler, ghost, false}, ForgetDeinterlacing);
    store->AttachScaler(filter);
    return bin;
}

}  // namespace platform::media
