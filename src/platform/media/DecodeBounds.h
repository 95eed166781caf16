// The decoded pictures held at once in playbin's decode path follow the
// picture's size, not the machine's core count. A libav decoder left to
// choose takes one thread per core, and frame threading keeps three to five
// pictures in flight per thread: 16 threads of 1080p 10-bit 4:4:4 hold
// 750 MB where 2 hold 220 MB, for no gain in speed once the decoder keeps
// up with the clock (it does at 2 threads with cores to spare). playsink's
// queue in front of the video sink holds three more, where one decouples
// the decoder from the sink's waits as well.
#pragma once

#include <gst/gst.h>

namespace platform::media {

// What a compressed stream's caps say of its pictures; depth and chroma
// default to the usual 8-bit 4:2:0 when the parser does not say.
struct CodedPictures {
    int width = 0;
    int height = 0;
    int bits = 8;
    int chromaSamples = 2;  // per four luma samples: 2 for 4:2:0, 4 for 4:2:2, 8 for 4:4:4, 0 for grey
};
CodedPictures CodedPicturesOf(const GstCaps* caps);

// The pictures in flight per decoder thread, and what all of them together
// may take; a decoder never has fewer than kLeastThreads, so a large
// picture still decodes beside the display.
constexpr int kPicturesPerThread = 4;
constexpr long long kInFlightBytes = 64LL << 20;
constexpr int kLeastThreads = 2;

// The decoder threads for such pictures on a machine of `cores` cores.
int DecoderThreadsFor(const CodedPictures& pictures, int cores);

constexpr guint kQueuedPictures = 1;

// Sets, through playbin's "element-setup", every libav video decoder's
// "max-threads" from the caps of the stream it is given, before it opens,
// and the decoded pictures playsink's video queue holds.
void BoundDecodedPictures(GstElement* playbin);

}  // namespace platform::media
