// The life of the graph's pipelines: every pipeline the graph builds is
// counted from creation to finalisation, and shut down with a bound.
#pragma once

#include <gst/gst.h>

#include <chrono>

namespace platform::media {

// Counts the pipeline as alive until GStreamer finalises it.
void TrackPipeline(GstElement* pipeline);

// Takes over the caller's reference: sets the pipeline to NULL and drops the
// reference on a thread of its own, waiting at most `bound`. set_state(NULL)
// joins the streaming threads, so an element wedged in one of them would
// freeze the user interface; past the bound the pipeline is abandoned (left
// to that thread, counted and logged with the elements still not stopped)
// and false is returned.
bool ShutDownPipeline(GstElement* pipeline, std::chrono::milliseconds bound);

// Pipelines built and not yet finalised; pipelines given up on so far.
int LivePipelines();
int AbandonedPipelines();

}  // namespace platform::media
