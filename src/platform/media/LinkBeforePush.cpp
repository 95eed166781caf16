#include "platform/media/LinkBeforePush.h"

#include "platform/sys/Log.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace platform::media {

namespace {

// True when data pushed on the pad reaches an element's pad: the bins on the
// way re-export it on ghost pads, each of which must be linked onward too (a
// bin links the inner pad first and exposes its ghost afterwards).
bool LinkedThrough(GstPad* pad) {
    GstPad* at = GST_PAD(gst_object_ref(pad));
    for (int hop = 0; hop < 16; ++hop) {
        GstPad* peer = gst_pad_get_peer(at);
        gst_object_unref(at);
        if (!peer) return false;
        if (!GST_IS_PROXY_PAD(peer) || GST_IS_GHOST_PAD(peer)) {
            gst_object_unref(peer);
            return true;
        }
        // The inner side of a ghost source pad: carry on from the ghost.
        GstProxyPad* internal = gst_proxy_pad_get_internal(GST_PROXY_PAD(peer));
        gst_object_unref(peer);
        if (!internal) return false;
        at = GST_PAD(internal);
    }
    gst_object_unref(at);
    return true;
}

GstPadProbeReturn HoldUntilLinked(GstPad* pad, GstPadProbeInfo*, gpointer) {
    // The links are made on another thread within a millisecond or so; short
    // naps also notice a pad flushed because the pipeline is going down.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkWaitMs);
    while (!LinkedThrough(pad)) {
        if (GST_PAD_IS_FLUSHING(pad)) break;
        if (std::chrono::steady_clock::now() >= until) {
            LOG_WARNING("media", "%s:%s still not linked after %d ms", GST_DEBUG_PAD_NAME(pad), kLinkWaitMs);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return GST_PAD_PROBE_REMOVE;
}

bool ReadsOrSplitsAStream(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const gchar* klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && (std::strstr(klass, "Demuxer") || std::strstr(klass, "Parser"));
}

void OnElementSetup(GstElement*, GstElement* element, gpointer) {
    if (!ReadsOrSplitsAStream(element)) return;
    GstIterator* pads = gst_element_iterate_src_pads(element);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        gst_pad_add_probe(GST_PAD(g_value_get_object(&item)),
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          HoldUntilLinked, nullptr, nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
}

}  // namespace

void GuardEarlyPushes(GstElement* playbin) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
}

}  // namespace platform::media
