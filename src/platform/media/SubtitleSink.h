// The sink playbin hands the chosen subtitle stream to: an appsink of ours
// whose pad hands each text cue, with its times in running time, to the
// subtitle overlay as soon as it arrives (ahead of its time, so that the
// first picture of a cue already has it), and drops the buffer; each
// segment tells the overlay how running time maps onto the cues' times.
//
// It takes text (plain or Pango markup: SRT, WebVTT and timed text come so;
// ASS/SSA after GStreamer's parser) and also picture subtitles (DVD,
// Blu-ray, DVB, XSUB): those GStreamer has a decoder for (DVD's) are decoded on the
// pad's thread (SubpictureDecoder.h) and drawn as pictures; the others are
// taken and not drawn, as a stream the sink refused would stop the whole
// medium with a negotiation error.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace platform::media {

class SubtitleOverlay;

// Floating, for playbin to take; null if appsink is missing.
GstElement* MakeSubtitleSink(const std::shared_ptr<SubtitleOverlay>& overlay);

}  // namespace platform::media
