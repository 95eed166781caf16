// The pictures of the video path, handed from GStreamer's streaming thread to
// the user-interface thread:
//  - the shown picture at the view's size: a video in planar YUV (8 to 12
//    bits, 4:2:0 to 4:4:4) as large as the view or larger is shrunk and
//    converted here in one pass (Shrink.h), several times cheaper than
//    GStreamer's scaler and converter, most of all on 10-bit and 4:4:4
//    video (bench/media/shrink_bench has the figures);
//    anything else is scaled and converted by GStreamer, and the appsink's
//    own buffer is mapped and wrapped without a copy (it lives as long as
//    any QImage that shares it);
//  - the same frame at the video's own size and format, as it left the
//    decoder, for the current image (Copy, capture);
//  - the size to scale to, worked out from the view the widget reports and
//    the video's display aspect, and handed to the scaler's caps filter;
//  - the subtitles drawn over each picture just before it is kept
//    (SubtitleOverlay.h), by the picture's running time;
//  - the output each finished picture is handed to as soon as it is made
//    (VideoOutput.h), by the thread that made it; the store draws its
//    pictures in the output's own memory when it has some (memory shared
//    with the X server), so that none is copied.
#pragma once

#include "platform/media/Shrink.h"
#include "platform/media/SubtitleOverlay.h"
#include "platform/media/VideoOutput.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace platform::media {

// The largest rectangle of the given display aspect (width / height) centred
// in the view; the whole view when the aspect is unknown.
QRect PictureRect(const QRect& view, double aspect);

// A picture whose size differs from the one it should be shown at by no more
// than this share in either direction is shown pixel for pixel, centred (a
// few rows or columns cut off or left black): resampling every frame by a
// few per cent costs more than decoding it and blurs it for nothing. A video
// at its own size in a view that the frame's bars shrink by a few pixels is
// the usual case.
constexpr double kOneToOneSlack = 0.04;
bool ShowsOneToOne(const QSize& picture, const QSize& fitted);

// Where a picture goes in the view: pixel for pixel and centred when it is
// near the fitted size, else scaled to the fitted rectangle. An unknown
// aspect (0) is the picture's own.
QRect PictureTarget(const QRect& view, const QSize& picture, double aspect);
// The black bars: the parts of the view around the part of the picture it
// shows (the whole view when it shows none).
std::vector<QRect> BarsAround(const QRect& view, const QRect& shown);

// The Y, U and V planes of a mapped planar YUV frame, for the shrinker.
YuvPlanes PlanesOf(const GstVideoFrame& frame);

class FrameStore {
public:
    FrameStore();
    ~FrameStore();
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;

    // Takes a sample from the appsink (BGRx, or planar YUV to convert);
    // returns false if it cannot be mapped.
    bool Put(GstSample* sample);
    QImage Latest() const;
    // The newest picture as it was handed to the output.
    Picture LatestPicture() const;
    // The frame at the video's own size, or null before the first (a new
    // reference, for the caller to unref).
    GstSample* Source() const;
    // Display aspect (width / height), counting non-square pixels; 0 before
    // the video's format is known.
    double DisplayAspect() const;
    // The pipeline is gone: pictures, format and scaler are dropped; the
    // view's size stays for the next medium.
    void Clear();

    // Streaming thread: the decoder's format (display aspect) and each frame
    // before it is scaled.
    void PutSourceCaps(GstCaps* caps);
    void PutSourceBuffer(GstBuffer* buffer);

    // The caps filter behind the scaler, or null when the pipeline goes; the
    // store keeps a reference while it is set.
    void AttachScaler(GstElement* capsFilter);
    // User-interface thread: the view the picture is fitted into, in device
    // pixels. An empty view leaves the picture at the video's own size. The
    // newest picture is made again for it at once when the store converted it.
    void SetViewSize(const QSize& view);
    // The size the scaler is asked for; empty before the video's format and
    // the view are known. The video's own size when it is shown one to one.
    QSize ScaledSize() const;

    // The view's widget, told on its own thread when a picture reached the
    // screen from another (the frame-painted hook), or null. Set and cleared
    // on the user-interface thread; read under the lock by the streaming
    // thread, which only posts to it, so a widget that has unregistered is
    // never touched.
    void SetRepaintTarget(QObject* target);

    // User-interface thread: finished pictures go to this output (null: none)
    // from the thread that makes them. The first time it fails, `failed` is
    // called with the reason, once, on whichever thread saw it, under the
    // store's lock: it may only post (to the view, which replaces the output).
    using OutputFailed = std::function<void(const std::string& why)>;
    void SetOutput(std::shared_ptr<VideoOutput> output, OutputFailed failed = {});

    // What the appsink takes: BGRx, and the formats the store converts itself.
    static const char* SinkCaps();

    // The subtitles drawn over the pictures; the text sink feeds them.
    const std::shared_ptr<SubtitleOverlay>& Subtitles() const { return m_subtitles; }

private:
    void ApplyScale(bool force);
    // The picture made for the running time `time` (negative: unknown)
    // goes out. `replaces`, when not 0, is the serial of the picture it is
    // made again for: it is dropped when a newer one came meanwhile.
    void Show(QImage image, bool ownPixels, std::int64_t time, std::uint64_t replaces = 0);
    // What the subtitles covered in a picture, and its running time.
    struct Overlaid {
        std::int64_t time = -1;
        std::vector<PicturePatch> under;
    };
    // Null when the picture was made again for one that a newer replaced.
    std::optional<Picture> Keep(QImage image, bool ownPixels, Overlaid overlaid, std::uint64_t replaces);
    // The newest picture again, as it was before anything was drawn over
    // it, and shown with what the overlay shows now.
    void Redraw();
    // A frame GStreamer made, as the store shows it: its mapped pixels, or a
    // copy in a canvas of the output's when subtitles go over it.
    bool ShowMapped(GstSample* sample, const GstVideoInfo& info, std::int64_t time);
    void Present(const Picture& picture);
    void ReportFailure(const std::shared_ptr<VideoOutput>& output, const std::string& why);
    std::shared_ptr<VideoOutput> CurrentOutput() const;
    QImage TakeCanvas(const QSize& size);
    bool ConvertFrame(GstSample* sample, const GstVideoInfo& info, std::int64_t time);
    QSize TargetSize(const GstVideoInfo& info) const;
    void Refit();

    mutable std::mutex m_lock;
    QImage m_image;
    bool m_imageOwned = false;  // its pixels are the store's, not a mapped frame's
    // The picture before m_image, when its pixels are the store's: the next
    // picture of its size is drawn into it once nobody else holds it, so
    // that a large picture is not allocated and faulted in anew each frame.
    QImage m_spare;
    Overlaid m_overlaid;  // of m_image
    GstCaps* m_sourceCaps = nullptr;
    GstSample* m_source = nullptr;
    double m_aspect = 0.0;
    QSize m_squareOwn;  // the video's own size when its pixels are square
    QSize m_sourceSize;
    GstVideoFormat m_sourceFormat = GST_VIDEO_FORMAT_UNKNOWN;
    QObject* m_target = nullptr;
    std::shared_ptr<VideoOutput> m_output;
    OutputFailed m_outputFailed;
    bool m_failureReported = false;  // for m_output
    std::uint64_t m_serial = 0;  // of m_image, counting every picture shown

    // Held while a size is worked out and handed to the filter, so that the
    // last size worked out is the one the filter keeps.
    mutable std::mutex m_scaleLock;
    GstElement* m_scaler = nullptr;
    QSize m_view;
    QSize m_scaled;
    bool m_convertedHere = false;

    std::mutex m_shrinkLock;
    Shrinker m_shrinker;

    std::shared_ptr<SubtitleOverlay> m_subtitles = std::make_shared<SubtitleOverlay>();
};

}  // namespace platform::media
