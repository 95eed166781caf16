// Platform-internal helpers shared by the GStreamer graph's files.
#pragma once

#include "platform/Types.h"

#include <gst/gst.h>

#include <string>

namespace platform::media {

// gst_init exactly once, on first use, from whichever thread gets there.
void EnsureGstInitialised();
// Starts, once, a thread that initialises GStreamer and loads the small
// plug-ins nearly every opening needs, so that the first opening finds them
// loaded. The program's entry calls it before the toolkit starts.
void StartWarmUp();
// A medium is being opened: the warm-up (started if need be) goes on to the
// big decoder library.
void LoadDecodersInBackground();
// Ends the warm-up (it loads nothing more) and waits for its thread; the
// program calls it before it ends.
void FinishWarmUp();

// The HRESULT the product sees for a GStreamer error raised while rendering.
HRESULT HresultFromGstError(GQuark domain, int code);

// Reports GStreamer's own text so no failure goes unexplained.
void LogGstMessage(const char* what, const GError* error, const gchar* debug);

// Nanoseconds <-> seconds.
inline double SecondsFromClock(gint64 t) { return static_cast<double>(t) / GST_SECOND; }
inline gint64 ClockFromSeconds(double s) { return static_cast<gint64>(s * GST_SECOND + 0.5); }

}  // namespace platform::media
