/*
 * Caps how much memory decoded video may occupy during playback by acting on elements as playbin
 * creates them. BoundDecodedPictures hooks the signal; OnElementSetup then either shortens the
 * video queue at once or leaves a probe on a decoder's sink pad. When caps reach that probe,
 * CodedPicturesOf reads the picture format and DecoderThreadsFor turns it into a thread count. No
 * state is kept between calls, so each new caps event is worked out afresh.
 */
#include "platform/media/DecodeBounds.h"

#include "platform/sys/Log.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

namespace {

// Chroma samples per four luma samples, by the parsers' "chroma-format".
constexpr struct {
    const char* name;
    int samples;
} kChromaFormats[] = {{"4:0:0", 0}, {"4:2:0", 2}, {"4:2:2", 4}, {"4:4:4", 8}};

bool IsLibavVideoDecoder(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    // The prefix alone also matches libav's audio decoders; the property check leaves them out and
    // ensures the later g_object_set names a property that exists.
    return name && g_str_has_prefix(name, "avdec_") &&
           g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
}

// On the decoder's input, where the caps arrive before the decoder opens
// with them (and opens again with new ones).
GstPadProbeReturn OnDecoderCaps(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const CodedPictures pictures = CodedPicturesOf(caps);
    // Caps without a size leave the decoder's setting as it was.
    if (pictures.width <= 0 || pictures.height <= 0) return GST_PAD_PROBE_OK;
    const int threads = DecoderThreadsFor(pictures, static_cast<int>(g_get_num_processors()));
    // Returns a new reference, or null once the pad has no parent; hence the unref below.
    GstObject* decoder = gst_pad_get_parent(pad);
    if (!decoder) return GST_PAD_PROBE_OK;
    g_object_set(decoder, "max-threads", threads, nullptr);
    LOG_DEBUG("media", "%s decodes %dx%d %d-bit pictures on %d threads", GST_OBJECT_NAME(decoder), pictures.width,
              pictures.height, pictures.bits, threads);
    gst_object_unref(decoder);
    return GST_PAD_PROBE_OK;
}

// playsink's queue between the decoder and the video sink, by its name.
bool IsDecodedPictureQueue(GstElement* element) {
    return GST_IS_ELEMENT(element) && g_strcmp0(GST_OBJECT_NAME(element), "vqueue") == 0 &&
           g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-size-buffers");
}

void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    if (IsDecodedPictureQueue(element)) {
        g_object_set(element, "max-size-buffers", kQueuedPictures, nullptr);
        return;
    }
    if (!IsLibavVideoDecoder(element)) return;
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    if (!pad) return;
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnDecoderCaps, nullptr, nullptr);
    gst_object_unref(pad);
}

}  // namespace

CodedPictures CodedPicturesOf(const GstCaps* caps) {
    CodedPictures pictures;
    if (!caps || gst_caps_get_size(caps) == 0) return pictures;
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    // A missing field leaves the target untouched, so the struct's defaults stand.
    gst_structure_get_int(s, "width", &pictures.width);
    gst_structure_get_int(s, "height", &pictures.height);
    guint bits = 0;
    if (gst_structure_get_uint(s, "bit-depth-luma", &bits) && bits > 0) pictures.bits = static_cast<int>(bits);
    if (const gchar* chroma = gst_structure_get_string(s, "chroma-format")) {
        for (const auto& format : kChromaFormats)
            if (std::strcmp(chroma, format.name) == 0) pictures.chromaSamples = format.samples;
    }
    return pictures;
}

int DecoderThreadsFor(const CodedPictures& pictures, int cores) {
    // Widened before multiplying so large sizes don't overflow int, and divided last so the 6/4 of
    // 4:2:0 isn't truncated to 1.
    const long long samples = static_cast<long long>(pictures.width) * pictures.height * (4 + pictures.chromaSamples) / 4;
    const long long picture = samples * (pictures.bits > 8 ? 2 : 1);
    // For 1920x1080 8-bit 4:2:0 a picture is 3110400 bytes, so 67108864 / 12441600 gives 5
    // threads; 10-bit 4:4:4 gives 1, raised to 2.
    const long long fit = picture > 0 ? kInFlightBytes / (kPicturesPerThread * picture) : cores;
    // The upper bound is itself at least kLeastThreads, since clamp is undefined when its bounds
    // cross on a single core.
    return static_cast<int>(std::clamp<long long>(fit, kLeastThreads, std::max(cores, kLeastThreads)));
}

void BoundDecodedPictures(GstElement* playbin) {
    // Connect before playbin builds its elements; those already set up are not announced again.
    g_signal_connect(playbin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
}

}  // namespace platform::media
