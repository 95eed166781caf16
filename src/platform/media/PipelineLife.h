// The life of the graph's pipelines: every pipeline the graph builds is
// counted from creation to finalisation, and shut down with a bound; the
// threads its state changes run on are the process's own, never detached.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>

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

// Runs work on a thread of its own, for a state change that may block (a
// sink wedged in its driver): the caller waits for it with a bound, through
// whatever the work reports. The thread stays in the process's list until it
// has ended and is joined, by the next RunAside or by JoinAsideThreads; what
// names it in the log.
void RunAside(const char* what, std::function<void()> work);
// Joins every aside thread that has ended, waiting up to `bound` for the
// others. Those still running past it are logged by name and left to the
// end of the process (a thread wedged in a driver cannot be joined without
// hanging); returns how many they are. The program calls it before it ends.
int JoinAsideThreads(std::chrono::milliseconds bound);

}  // namespace platform::media
