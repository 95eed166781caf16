#include "platform/media/SubtitleSink.h"

#include "platform/media/SubpictureDecoder.h"
#include "platform/media/SubtitleOverlay.h"
#include "platform/sys/Log.h"

#include <gst/app/gstappsink.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform::media {

namespace {

constexpr const char* kCaps =
    "text/x-raw, format=(string){pango-markup, utf8}; subpicture/x-dvd; subpicture/x-pgs; subpicture/x-dvb; "
    "subpicture/x-xsub";

// What the pad has seen of the stream, on its streaming thread.
struct StreamState {
    std::shared_ptr<SubtitleOverlay> overlay;
    std::mutex lock;  // the pad's streaming thread, and the sink's end
    GstSegment segment{};
    bool text = false;
    bool markup = false;
    std::unique_ptr<SubpictureDecoder> pictures;  // for picture subtitles GStreamer can decode
    bool showingPicture = false;                  // the last subpicture was not a clearing one
};

void ForgetState(gpointer data) { delete static_cast<StreamState*>(data); }

// The stream time of a buffer time, also for a cue that began before the
// segment (a seek into its middle); -1 when there is none.
std::int64_t StreamTime(const GstSegment& segment, GstClockTime time) {
    if (!GST_CLOCK_TIME_IS_VALID(time) || segment.format != GST_FORMAT_TIME) return -1;
    guint64 stream = 0;
    return gst_segment_to_stream_time_full(&segment, GST_FORMAT_TIME, time, &stream) > 0
               ? static_cast<std::int64_t>(stream)
               : -1;
}

// How the segment maps running time onto stream time, going forward.
SubtitleTimeline TimelineOf(const GstSegment& segment) {
    SubtitleTimeline timeline;
    if (segment.format != GST_FORMAT_TIME) return timeline;
    guint64 running = 0;
    if (gst_segment_to_running_time_full(&segment, GST_FORMAT_TIME, segment.start, &running) > 0)
        timeline.base = static_cast<std::int64_t>(running);
    timeline.time = static_cast<std::int64_t>(segment.time);
    timeline.scale = std::abs(segment.rate * segment.applied_rate);
    return timeline;
}

void TakeCaps(StreamState& state, GstCaps* caps) {
    const GstStructure* s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    const char* format = s ? gst_structure_get_string(s, "format") : nullptr;
    state.text = s && gst_structure_has_name(s, "text/x-raw");
    state.markup = state.text && format && std::strcmp(format, "pango-markup") == 0;
    state.pictures = state.text ? nullptr : SubpictureDecoder::Make(caps);
    state.showingPicture = false;
    if (!state.text && !state.pictures)
        LOG_DEBUG("media", "picture subtitles without a decoder are not drawn: %s", s ? gst_structure_get_name(s) : "?");
}

// The subpictures the decoder made become cues; one that clears the screen
// ends the one shown before it (a cue of no length, never due itself).
void TakePictures(StreamState& state) {
    for (Subpicture& picture : state.pictures->Take()) {
        SubtitleCue cue;
        cue.start = StreamTime(state.segment, picture.pts);
        if (cue.start < 0) continue;
        if (picture.image.isNull()) {
            if (!std::exchange(state.showingPicture, false)) continue;
            cue.end = cue.start;
        } else if (GST_CLOCK_TIME_IS_VALID(picture.duration)) {
            cue.end = StreamTime(state.segment, picture.pts + picture.duration);
        }
        if (!picture.image.isNull()) state.showingPicture = true;
        cue.picture = std::move(picture.image);
        cue.area = picture.area;
        state.overlay->Add(std::move(cue));
    }
}

// Events a picture decoder goes by: its stream's palette, gaps in which a
// shown subpicture may end, segments.
void PassToDecoder(StreamState& state, GstEvent* event) {
    const GstEventType type = GST_EVENT_TYPE(event);
    if (!state.pictures || (type != GST_EVENT_SEGMENT && type != GST_EVENT_GAP && type != GST_EVENT_CUSTOM_DOWNSTREAM &&
                            type != GST_EVENT_CUSTOM_DOWNSTREAM_STICKY))
        return;
    state.pictures->PushEvent(event);
    TakePictures(state);
}

void TakeCue(StreamState& state, GstBuffer* buffer) {
    if (state.pictures) {
        state.pictures->Push(buffer);
        TakePictures(state);
    }
    if (!state.text) return;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const GstClockTime duration = GST_BUFFER_DURATION(buffer);
    SubtitleCue cue;
    cue.start = StreamTime(state.segment, pts);
    if (cue.start < 0) return;
    if (GST_CLOCK_TIME_IS_VALID(duration)) cue.end = StreamTime(state.segment, pts + duration);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    // Text buffers may carry a terminating NUL.
    std::size_t size = map.size;
    while (size > 0 && map.data[size - 1] == '\0') --size;
    cue.text.assign(reinterpret_cast<const char*>(map.data), size);
    gst_buffer_unmap(buffer, &map);
    cue.markup = state.markup;
    state.overlay->Add(std::move(cue));
}

GstPadProbeReturn OnSubtitleData(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto& state = *static_cast<StreamState*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        std::lock_guard lock(state.lock);
        TakeCue(state, GST_PAD_PROBE_INFO_BUFFER(info));
        // Taken: the sink has nothing to hold or wait for.
        return GST_PAD_PROBE_DROP;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event) return GST_PAD_PROBE_OK;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CAPS: {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        std::lock_guard lock(state.lock);
        TakeCaps(state, caps);
        break;
    }
    case GST_EVENT_SEGMENT: {
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        std::lock_guard lock(state.lock);
        gst_segment_copy_into(segment, &state.segment);
        state.overlay->SetTimeline(TimelineOf(state.segment));
        PassToDecoder(state, event);
        break;
    }
    default: {
        std::lock_guard lock(state.lock);
        PassToDecoder(state, event);
        break;
    }
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

GstElement* MakeSubtitleSink(const std::shared_ptr<SubtitleOverlay>& overlay) {
    GstElement* sink = gst_element_factory_make("appsink", "subtitle-sink");
    if (!sink) {
        LOG_ERROR("media", "the GStreamer element \"appsink\" is missing");
        return nullptr;
    }
    GstCaps* caps = gst_caps_from_string(kCaps);
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    auto* state = new StreamState{overlay, {}, {}, false, false, nullptr, false};
    gst_segment_init(&state->segment, GST_FORMAT_TIME);
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad,
                      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      OnSubtitleData, state, ForgetState);
    gst_object_unref(pad);
    return sink;
}

}  // namespace platform::media
