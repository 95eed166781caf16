// A video frame (any raw format, at its own size) as a packed DIB:
// BITMAPINFOHEADER then 32-bit rows bottom-up.
#pragma once

#include "platform/Types.h"

#include <gst/gst.h>

namespace platform::media {

inline constexpr LONG kDibHeaderSize = 40;

// With image null, *bufferSize receives the size needed; otherwise the
// picture is written if *bufferSize is large enough (E_INVALIDARG if not).
HRESULT CopyCurrentImage(GstSample* frame, LONG* bufferSize, LONG* image);

}  // namespace platform::media
