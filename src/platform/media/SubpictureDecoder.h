// Picture subtitles (DVD) decoded by GStreamer's decoder for their
// format into images for the overlay. The decoder is driven on the caller's
// own thread, between two pads of ours: a buffer pushed in comes back as the
// pictures it made before the push returns, so there is no second thread,
// no queue and nothing to wait for; a decoder that fails returns an error
// from the push, and the subpicture is dropped.
//
// A decoder paints a whole canvas (the video's frame as the subpicture was
// made for); what is kept is the rectangle its opaque pixels cover, with its
// place as shares of the canvas, so that it lands where it belongs on a
// picture of any size.
#pragma once

#include <gst/gst.h>

#include <QImage>
#include <QRectF>

#include <memory>
#include <vector>

namespace platform::media {

struct Subpicture {
    GstClockTime pts = GST_CLOCK_TIME_NONE;       // in the buffers' own time
    GstClockTime duration = GST_CLOCK_TIME_NONE;  // none: until the next subpicture
    QImage image;  // ARGB32, straight alpha; null for a subpicture that clears the screen
    QRectF area;   // the image's place on the canvas, as shares of its width and height
};

struct PictureFormat;

class SubpictureDecoder {
public:
    // Null when GStreamer has no decoder for these caps.
    static std::unique_ptr<SubpictureDecoder> Make(const GstCaps* caps);
    ~SubpictureDecoder();
    SubpictureDecoder(const SubpictureDecoder&) = delete;
    SubpictureDecoder& operator=(const SubpictureDecoder&) = delete;

    // The stream's buffers and its serialized events (a palette, a gap, a
    // segment: a segment starts the decoder afresh, as after a seek). The
    // pictures made meanwhile are taken with Take.
    void Push(GstBuffer* buffer);
    void PushEvent(GstEvent* event);
    std::vector<Subpicture> Take();

private:
    SubpictureDecoder(GstElement* decoder, QSizeF canvas, const PictureFormat* format);
    bool Start(const GstCaps* caps);
    void Collect(GstBuffer* buffer);
    void WarnOfFailure(const char* what, GstFlowReturn flow);

    static GstFlowReturn OnPicture(GstPad* pad, GstObject* parent, GstBuffer* buffer);
    static gboolean OnOutputEvent(GstPad* pad, GstObject* parent, GstEvent* event);
    static gboolean OnOutputQuery(GstPad* pad, GstObject* parent, GstQuery* query);

    GstElement* m_decoder;
    const PictureFormat* m_format;  // its row of the formats' table
    GstPad* m_in = nullptr;   // ours, feeding the decoder
    GstPad* m_out = nullptr;  // ours, fed by it
    GstBus* m_bus = nullptr;  // the decoder's errors, for their cause
    QSizeF m_canvas;          // from the stream's header; else the decoder's picture size
    int m_width = 0;
    int m_height = 0;
    std::vector<Subpicture> m_made;
};

// Whether subtitles of these caps are pictures, and whether GStreamer has
// their decoder here (a stream of a format without one is not shown).
bool IsPictureSubtitle(const GstCaps* caps);
bool CanDecodePictureSubtitle(const GstCaps* caps);

}  // namespace platform::media
