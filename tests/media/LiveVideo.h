// A live videotestsrc of a given raw format into the video sink bin, the way
// playbin drives the bin: for the tests of the store, its outputs and the view.
#pragma once

#include "platform/media/VideoSinkBin.h"

#include <gst/gst.h>

#include <memory>

namespace media_test {

struct LiveVideo {
    GstElement* pipeline = nullptr;  // owned by the caller; null when an element is missing
    GstElement* source = nullptr;    // owned by the pipeline
};

inline LiveVideo MakeLiveVideo(const std::shared_ptr<platform::media::FrameStore>& store, const char* format) {
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = platform::media::MakeVideoSinkBin(store);
    GstElement* pipeline = gst_pipeline_new(nullptr);
    if (!source || !filter || !sink) {
        for (GstElement* e : {source, filter, sink})
            if (e) gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(pipeline);
        return {};
    }
    GstCaps* caps = gst_caps_from_string(format);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(source, "is-live", TRUE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, filter, sink, nullptr);
    if (!gst_element_link_many(source, filter, sink, nullptr)) {
        gst_object_unref(pipeline);
        return {};
    }
    return {pipeline, source};
}

}  // namespace media_test
