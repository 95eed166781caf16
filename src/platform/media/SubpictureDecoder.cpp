#include "platform/media/SubpictureDecoder.h"

#include "platform/sys/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace platform::media {

namespace {

// A DVD subpicture comes whole from the demuxer: its first two bytes are
// its size and the next two the offset of its commands within it. One
// that claims more than it has would make the decoder wait for the rest
// and take the packets after it as that rest.
bool IsWholeDvdPacket(const guint8* data, std::size_t size) {
    if (size < 4) return false;
    const std::size_t claimed = std::size_t(data[0]) << 8 | data[1];
    const std::size_t commands = std::size_t(data[2]) << 8 | data[3];
    return claimed == size && commands >= 4 && commands < size;
}

}  // namespace

// One row per picture format: its caps, GStreamer's decoder for it (one of
// rank none is made by its name, as playbin would not pick it) and the
// check of a packet's shape before the decoder sees it (none: any).
struct PictureFormat {
    const char* caps;
    const char* decoder;
    bool (*whole)(const guint8* data, std::size_t size);
};

namespace {

constexpr PictureFormat kPictureFormats[] = {
    {"subpicture/x-dvd", "dvdsubdec", IsWholeDvdPacket},
};

const PictureFormat* FormatOf(const GstCaps* caps) {
    const GstStructure* s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!s) return nullptr;
    for (const PictureFormat& format : kPictureFormats)
        if (gst_structure_has_name(s, format.caps)) return &format;
    return nullptr;
}

bool IsWhole(const PictureFormat& format, GstBuffer* buffer) {
    if (!format.whole) return true;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
    const bool whole = format.whole(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return whole;
}

// What the decoders are asked for: one format we read ourselves.
constexpr const char* kPictureCaps = "video/x-raw, format=(string)ARGB";

bool FactoryExists(const char* name) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (factory) gst_object_unref(factory);
    return factory != nullptr;
}

// A DVD stream's header (the lines of a VobSub index, as Matroska keeps
// it) names the canvas its subpictures were made on: "size: 720x576".
QSizeF CanvasOf(const GstCaps* caps) {
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    const GValue* value = gst_structure_get_value(s, "codec_data");
    if (!value || !GST_VALUE_HOLDS_BUFFER(value)) return {};
    GstBuffer* header = gst_value_get_buffer(value);
    GstMapInfo map;
    if (!header || !gst_buffer_map(header, &map, GST_MAP_READ)) return {};
    const std::string text(reinterpret_cast<const char*>(map.data), map.size);
    gst_buffer_unmap(header, &map);
    const std::size_t at = text.find("size:");
    int width = 0, height = 0;
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "size: %dx%d", &width, &height) != 2) return {};
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return {};
    return QSizeF(width, height);
}

// The rectangle of pixels with any opacity in an ARGB picture (bytes A, R, G, B).
QRect OpaqueBox(const guint8* data, int stride, const QRect& within) {
    int left = within.right() + 1, right = within.left() - 1, top = -1, bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const guint8* row = data + std::size_t(y) * stride;
        bool any = false;
        for (int x = within.left(); x <= within.right(); ++x) {
            if (row[x * 4] == 0) continue;
            any = true;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!any) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage CopyArgb(const guint8* data, int stride, const QRect& box) {
    QImage image(box.size(), QImage::Format_ARGB32);
    for (int y = 0; y < box.height(); ++y) {
        const guint8* from = data + std::size_t(box.top() + y) * stride + std::size_t(box.left()) * 4;
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < box.width(); ++x, from += 4) to[x] = qRgba(from[1], from[2], from[3], from[0]);
    }
    return image;
}

SubpictureDecoder* Owner(GstPad* pad) { return static_cast<SubpictureDecoder*>(gst_pad_get_element_private(pad)); }

}  // namespace

bool IsPictureSubtitle(const GstCaps* caps) {
    const GstStructure* s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    return s && g_str_has_prefix(gst_structure_get_name(s), "subpicture/");
}

bool CanDecodePictureSubtitle(const GstCaps* caps) {
    const PictureFormat* format = FormatOf(caps);
    return format && FactoryExists(format->decoder);
}

std::unique_ptr<SubpictureDecoder> SubpictureDecoder::Make(const GstCaps* caps) {
    const PictureFormat* format = FormatOf(caps);
    GstElement* decoder = format ? gst_element_factory_make(format->decoder, nullptr) : nullptr;
    if (!decoder) return nullptr;
    std::unique_ptr<SubpictureDecoder> made(new SubpictureDecoder(decoder, CanvasOf(caps), format));
    if (!made->Start(caps)) {
        LOG_WARNING("media", "the GStreamer element \"%s\" would not start: picture subtitles are not shown",
                    format->decoder);
        return nullptr;
    }
    return made;
}

SubpictureDecoder::SubpictureDecoder(GstElement* decoder, QSizeF canvas, const PictureFormat* format)
    : m_decoder(GST_ELEMENT(gst_object_ref_sink(decoder))), m_format(format), m_canvas(canvas) {
    m_in = gst_pad_new("in", GST_PAD_SRC);
    m_out = gst_pad_new("out", GST_PAD_SINK);
    gst_pad_set_element_private(m_out, this);
    gst_pad_set_chain_function(m_out, OnPicture);
    gst_pad_set_event_function(m_out, OnOutputEvent);
    gst_pad_set_query_function(m_out, OnOutputQuery);
    m_bus = gst_bus_new();
    gst_element_set_bus(m_decoder, m_bus);
}

SubpictureDecoder::~SubpictureDecoder() {
    gst_element_set_state(m_decoder, GST_STATE_NULL);
    gst_pad_set_active(m_in, FALSE);
    gst_pad_set_active(m_out, FALSE);
    gst_element_set_bus(m_decoder, nullptr);
    gst_object_unref(m_decoder);
    gst_object_unref(m_in);
    gst_object_unref(m_out);
    gst_object_unref(m_bus);
}

bool SubpictureDecoder::Start(const GstCaps* caps) {
    GstPad* sink = gst_element_get_static_pad(m_decoder, "sink");
    GstPad* src = gst_element_get_static_pad(m_decoder, "src");
    const bool linked = sink && src && gst_pad_link(m_in, sink) == GST_PAD_LINK_OK &&
                        gst_pad_link(src, m_out) == GST_PAD_LINK_OK;
    if (sink) gst_object_unref(sink);
    if (src) gst_object_unref(src);
    if (!linked || !gst_pad_set_active(m_in, TRUE) || !gst_pad_set_active(m_out, TRUE)) return false;
    if (gst_element_set_state(m_decoder, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    return gst_pad_push_event(m_in, gst_event_new_stream_start("subpictures")) &&
           gst_pad_push_event(m_in, gst_event_new_caps(const_cast<GstCaps*>(caps))) &&
           gst_pad_push_event(m_in, gst_event_new_segment(&segment));
}

void SubpictureDecoder::Push(GstBuffer* buffer) {
    if (!IsWhole(*m_format, buffer)) {
        LOG_WARNING("media", "a picture subtitle is dropped: its packet of %zu bytes is damaged", gst_buffer_get_size(buffer));
        return;
    }
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const GstFlowReturn flow = gst_pad_push(m_in, gst_buffer_ref(buffer));
    if (flow != GST_FLOW_OK) WarnOfFailure("subpicture", flow);
    // A decoder shows a subpicture once its time has come in the stream;
    // an empty gap at that time brings it out now, ahead of the picture.
    else if (GST_CLOCK_TIME_IS_VALID(pts)) gst_pad_push_event(m_in, gst_event_new_gap(pts, 1));
    gst_bus_set_flushing(m_bus, TRUE);  // what it said besides is of no use
    gst_bus_set_flushing(m_bus, FALSE);
}

void SubpictureDecoder::PushEvent(GstEvent* event) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        // A new segment follows a seek or a new track: what the decoder
        // still waited to show belongs to the stream before it.
        gst_pad_push_event(m_in, gst_event_new_flush_start());
        gst_pad_push_event(m_in, gst_event_new_flush_stop(FALSE));
        m_made.clear();
    }
    // A gap comes often and a decoder may refuse it: that says nothing of a subpicture.
    if (!gst_pad_push_event(m_in, gst_event_ref(event)) && GST_EVENT_TYPE(event) != GST_EVENT_GAP)
        WarnOfFailure(GST_EVENT_TYPE_NAME(event), GST_FLOW_ERROR);
}

std::vector<Subpicture> SubpictureDecoder::Take() { return std::exchange(m_made, {}); }

void SubpictureDecoder::WarnOfFailure(const char* what, GstFlowReturn flow) {
    GstMessage* message = gst_bus_pop_filtered(m_bus, GST_MESSAGE_ERROR);
    GError* error = nullptr;
    gchar* detail = nullptr;
    if (message) gst_message_parse_error(message, &error, &detail);
    LOG_WARNING("media", "a picture subtitle (%s) is dropped: %s (%s%s%s)", what,
                error ? error->message : gst_flow_get_name(flow), gst_flow_get_name(flow), detail ? ", " : "",
                detail ? detail : "");
    if (error) g_error_free(error);
    g_free(detail);
    if (message) gst_message_unref(message);
}

void SubpictureDecoder::Collect(GstBuffer* buffer) {
    Subpicture made;
    made.pts = GST_BUFFER_PTS(buffer);
    made.duration = GST_BUFFER_DURATION(buffer);
    const QRect frame(0, 0, m_width, m_height);
    const QSizeF canvas = m_canvas.isEmpty() ? QSizeF(frame.size()) : m_canvas;
    // A subpicture is placed on its canvas; what a decoder paints beyond it is not shown.
    const QRect within = frame.intersected(QRect(QPoint(0, 0), canvas.toSize()));
    const int stride = m_width * 4;
    GstMapInfo map;
    if (within.isEmpty() || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    if (map.size >= std::size_t(stride) * m_height) {
        const QRect box = OpaqueBox(map.data, stride, within);
        if (!box.isEmpty()) {
            made.image = CopyArgb(map.data, stride, box);
            made.area = QRectF(box.x() / canvas.width(), box.y() / canvas.height(), box.width() / canvas.width(),
                               box.height() / canvas.height());
        }
    }
    gst_buffer_unmap(buffer, &map);
    m_made.push_back(std::move(made));
}

GstFlowReturn SubpictureDecoder::OnPicture(GstPad* pad, GstObject*, GstBuffer* buffer) {
    Owner(pad)->Collect(buffer);
    gst_buffer_unref(buffer);
    return GST_FLOW_OK;
}

gboolean SubpictureDecoder::OnOutputEvent(GstPad* pad, GstObject*, GstEvent* event) {
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        SubpictureDecoder& self = *Owner(pad);
        if (!gst_structure_get_int(s, "width", &self.m_width) || !gst_structure_get_int(s, "height", &self.m_height))
            self.m_width = self.m_height = 0;
    }
    gst_event_unref(event);
    return TRUE;
}

gboolean SubpictureDecoder::OnOutputQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
    switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_CAPS: {
        GstCaps* filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps* ours = gst_caps_from_string(kPictureCaps);
        GstCaps* result = filter ? gst_caps_intersect(ours, filter) : gst_caps_ref(ours);
        gst_query_set_caps_result(query, result);
        gst_caps_unref(result);
        gst_caps_unref(ours);
        return TRUE;
    }
    case GST_QUERY_ACCEPT_CAPS: {
        GstCaps* caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        GstCaps* ours = gst_caps_from_string(kPictureCaps);
        gst_query_set_accept_caps_result(query, gst_caps_can_intersect(caps, ours));
        gst_caps_unref(ours);
        return TRUE;
    }
    default:
        return gst_pad_query_default(pad, parent, query);
    }
}

}  // namespace platform::media
