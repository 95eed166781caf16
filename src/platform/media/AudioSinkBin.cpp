/*
 * Builds the GStreamer bin that plays sound, and converts volume and balance from hundredths of a
 * decibel to linear factors. Audio enters through the bin's ghost pad and passes through tempo,
 * conversion, resampling, volume and panorama to the output. MakeAudioSinkBin hands back the bin
 * with its volume and panorama elements, or an empty result after logging a failure. The two
 * conversion functions keep no state and can be called in any order.
 */
#include "platform/media/AudioSinkBin.h"
#include "platform/sys/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::media {

namespace {
// The system's output, or the pipeline POMREL_AUDIO_SINK describes in
// gst-launch's words (for tests that listen to what is played, and for
// recording it), when it is set and can be made.
GstElement* MakeOutput() {
    const char* description = std::getenv("POMREL_AUDIO_SINK");
    if (!description || !*description) return gst_element_factory_make("autoaudiosink", nullptr);
    GError* error = nullptr;
    // TRUE gives the parsed bin ghost pads for its unlinked pads, so it can be linked like a
    // single element.
    GstElement* output = gst_parse_bin_from_description(description, TRUE, &error);
    if (!output) {
        LOG_ERROR("media", "POMREL_AUDIO_SINK \"%s\" cannot be made (%s): the system's output plays instead",
                  description, error ? error->message : "no reason given");
        g_clear_error(&error);
        return gst_element_factory_make("autoaudiosink", nullptr);
    }
    g_clear_error(&error);
    LOG_DEBUG("media", "sound goes to \"%s\" (POMREL_AUDIO_SINK)", description);
    return output;
}
}  // namespace

AudioSinkBin MakeAudioSinkBin() {
    AudioSinkBin result;
    const char* names[] = {"scaletempo", "audioconvert", "audioresample", "volume", "audiopanorama", "autoaudiosink"};
    constexpr int kCount = 6;
    GstElement* elements[kCount] = {};
    for (int i = 0; i < kCount; ++i) {
        elements[i] = i == kCount - 1 ? MakeOutput() : gst_element_factory_make(names[i], nullptr);
        if (!elements[i]) {
            LOG_ERROR("media", "the GStreamer element \"%s\" is missing", names[i]);
            // New elements carry a floating reference; sinking it first makes the unref release
            // them properly.
            for (int j = 0; j < i; ++j) gst_object_unref(gst_object_ref_sink(elements[j]));
            return {};
        }
    }
    GstElement* bin = gst_bin_new("audio-sink-bin");
    // The bin takes over the floating references, so from here on releasing the bin releases the
    // elements too.
    for (GstElement* e : elements) gst_bin_add(GST_BIN(bin), e);
    g_object_set(elements[4], "method", 1 /* simple */, nullptr);
    if (!gst_element_link_many(elements[0], elements[1], elements[2], elements[3], elements[4], elements[5],
                               nullptr)) {
        LOG_ERROR("media", "cannot link the audio sink bin");
        gst_object_unref(gst_object_ref_sink(bin));
        return {};
    }
    GstPad* pad = gst_element_get_static_pad(elements[0], "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    // The ghost pad holds its own reference to the target.
    gst_object_unref(pad);
    result.bin = bin;
    // No reference is added for these two: they live as long as the bin holds them.
    result.volume = elements[3];
    result.panorama = elements[4];
    return result;
}

double LinearVolumeFromAttenuation(LONG hundredthsDb) {
    // The bottom of the scale is true silence, not the 0.00001 the formula would give. For
    // comparison, -600 gives about 0.5.
    if (hundredthsDb <= -10000) return 0.0;
    return std::pow(10.0, hundredthsDb / 2000.0);
}

float PanoramaFromBalance(LONG balance) {
    if (balance == 0) return 0.0f;
    // The factor left for the quieter side. A balance of -600 gives about 0.501, so the panorama
    // is about -0.499, towards the left.
    const double quiet = balance <= -10000 || balance >= 10000 ? 0.0 : std::pow(10.0, -std::abs(balance) / 2000.0);
    const double amount = 1.0 - quiet;
    return static_cast<float>(balance < 0 ? -amount : amount);
}

}  // namespace platform::media
