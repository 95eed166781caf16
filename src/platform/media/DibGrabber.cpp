/*
 * Turns a video sample into a packed 32-bit bitmap in the caller's buffer, or reports the size
 * such a buffer needs. The sample is first converted to BGRx at its own size, then mapped, and its
 * rows are copied in reverse order behind a header written byte by byte. A size query takes the
 * same path as a copy, so it also converts the picture and can fail in the same ways.
 */
#include "platform/media/DibGrabber.h"

#include "platform/media/DShow.h"
#include "platform/sys/Log.h"

#include <gst/video/video.h>

#include <cstdio>
#include <cstring>

namespace platform::media {

namespace {
// Writes the low byte first whatever the processor's byte order, and needs no alignment of p.
void PutLE32(unsigned char* p, std::uint32_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
}
void PutLE16(unsigned char* p, std::uint16_t v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
}  // namespace

HRESULT CopyCurrentImage(GstSample* sample, LONG* bufferSize, LONG* image) {
    if (!bufferSize) return E_POINTER;
    if (!sample) return E_FAIL;  // no picture has reached the sink yet

    // The frame's own pixels, not a resampled square-pixel version of them.
    GstVideoInfo source;
    if (!gst_video_info_from_caps(&source, gst_sample_get_caps(sample))) return E_FAIL;
    GstCaps* bgrx = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                        GST_VIDEO_INFO_WIDTH(&source), "height", G_TYPE_INT,
                                        GST_VIDEO_INFO_HEIGHT(&source), "pixel-aspect-ratio", GST_TYPE_FRACTION,
                                        GST_VIDEO_INFO_PAR_N(&source), GST_VIDEO_INFO_PAR_D(&source), nullptr);
    GError* error = nullptr;
    // The timeout bounds the conversion to one second.
    GstSample* converted = gst_video_convert_sample(sample, bgrx, GST_SECOND, &error);
    gst_caps_unref(bgrx);
    if (!converted) {
        LOG_WARNING("media", "cannot convert the current picture: %s", error ? error->message : "(no detail)");
        g_clear_error(&error);
        return E_FAIL;
    }

    HRESULT hr = S_OK;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(converted)) ||
        !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(converted), GST_MAP_READ)) {
        gst_sample_unref(converted);
        return E_FAIL;
    }
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(width) * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    // A 640 by 480 picture has 2560-byte rows and needs 1228800 bytes plus the header.
    const LONG needed = kDibHeaderSize + static_cast<LONG>(imageBytes);
    if (!image) {
        *bufferSize = needed;
    } else if (*bufferSize < needed) {
        // The buffer and *bufferSize stay untouched when the space is too small.
        hr = E_INVALIDARG;
    } else {
        auto* out = reinterpret_cast<unsigned char*>(image);
        // Fields not written below, such as the compression at offset 16, must read as 0, which
        // means plain RGB.
        std::memset(out, 0, kDibHeaderSize);
        PutLE32(out + 0, kDibHeaderSize);
        PutLE32(out + 4, static_cast<std::uint32_t>(width));
        // A positive height marks the rows as bottom-up, which the copy below must match.
        PutLE32(out + 8, static_cast<std::uint32_t>(height));
        PutLE16(out + 12, 1);
        PutLE16(out + 14, 32);
        PutLE32(out + 20, imageBytes);
        const auto* src = static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
        // The stride can exceed rowBytes when rows are padded, so source and target advance by
        // different steps. At height 480, source row 0 lands in target row 479.
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        unsigned char* rows = out + kDibHeaderSize;
        for (int y = 0; y < height; ++y)
            std::memcpy(rows + static_cast<std::size_t>(height - 1 - y) * rowBytes, src + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
        *bufferSize = needed;
    }
    // The mapped buffer belongs to converted, so it is unmapped before that sample is released.
    gst_video_frame_unmap(&frame);
    gst_sample_unref(converted);
    return hr;
}

}  // namespace platform::media
