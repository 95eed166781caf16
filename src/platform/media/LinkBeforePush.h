// decodebin brings a new element to PAUSED before it links that element's
// always-present source pads. A parser that reads its input itself (pull
// mode, e.g. aiffparse, or a parser on a raw stream) starts pushing the moment
// it is activated, and its first buffer can meet a pad that is not linked
// yet: the stream stops with "not-linked" and the opening fails. Holding that
// first buffer until the pad is linked closes the gap.
#pragma once

#include <gst/gst.h>

namespace platform::media {

// Guards, through playbin's "element-setup", the source pads a demuxer or
// parser has from the start: the first buffer on such a pad waits, at most
// kLinkWaitMs, until the pad is linked through to the next element; the
// guard then removes itself.
void GuardEarlyPushes(GstElement* playbin);

// The bound on that wait: decodebin links within a millisecond or so of
// activating the element, so only a pad nobody will link waits this long,
// and it then fails as it would have without the guard.
constexpr int kLinkWaitMs = 1000;

}  // namespace platform::media
