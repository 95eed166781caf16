// The video sink playbin is given: the decoder's frames are converted to BGRx
// and scaled to the view's size in one pass (bilinear over as many source
// pixels as each output pixel covers, so that a large video shrunk to a small
// view stays sharp without shimmering), then handed to the store for painting.
// Each frame is also kept at its own size before scaling, for the current image.
// An interlaced video is deinterlaced before all this (GStreamer's
// deinterlace, as playbin would put it in); a progressive one never passes
// through a deinterlacer.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace platform::media {

class FrameStore;

// Floating, for playbin to take; null if an element is missing.
GstElement* MakeVideoSinkBin(const std::shared_ptr<FrameStore>& store);

}  // namespace platform::media
