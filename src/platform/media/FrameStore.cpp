#include "platform/media/FrameStore.h"
#include "platform/media/MediaHooks.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QMetaObject>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <string>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::media {

namespace {
// What a QImage wrapped around a mapped buffer needs kept alive: the mapping its pixels are read
// through and a reference to the sample.
struct MappedFrame {
    GstVideoFrame frame;
    GstSample* sample;
};

// Cleanup function of the wrapping QImage. It runs when the last QImage sharing the pixels goes,
// on whichever thread that happens, and the mapping ends before the sample is let go.
void ReleaseMappedFrame(void* p) {
    auto* mapped = static_cast<MappedFrame*>(p);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

// Planar YUV, 8-bit and 10-bit (what the decoders give for H.264 Hi10,
// HEVC Main 10 and 4:4:4), which the store converts itself when the view is
// the video's size or smaller; the appsink takes these and BGRx
// (SinkCaps()). Anything else goes through GStreamer's converter.
constexpr GstVideoFormat kConvertedHere[] = {
    GST_VIDEO_FORMAT_I420,      GST_VIDEO_FORMAT_YV12,      GST_VIDEO_FORMAT_Y42B,      GST_VIDEO_FORMAT_Y444,
    GST_VIDEO_FORMAT_I420_10LE, GST_VIDEO_FORMAT_I422_10LE, GST_VIDEO_FORMAT_Y444_10LE,
};

bool IsConvertedHere(GstVideoFormat format) {
    return std::find(std::begin(kConvertedHere), std::end(kConvertedHere), format) != std::end(kConvertedHere);
}

// Takes the luma weights of red and blue from the stream's colorimetry. When the matrix gives
// none, the BT.601 weights 0.299 and 0.114 stand in. Only an explicit 0 to 255 range counts as
// full; an unknown range is treated like the limited one.
YuvToRgb MatrixOf(const GstVideoInfo& info) {
    gdouble kr = 0.299;
    gdouble kb = 0.114;
    if (!gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb)) {
        kr = 0.299;
        kb = 0.114;
    }
    return YuvToRgb::For(kr, kb, info.colorimetry.range == GST_VIDEO_COLOR_RANGE_0_255);
}
}  // namespace

// Built once, as video/x-raw,format={BGRx,I420,YV12,Y42B,Y444}. The string is static, so the
// pointer stays good for the callers. Put must handle each format listed here.
const char* FrameStore::SinkCaps() {
    static const std::string caps = [] {
        std::string text = "video/x-raw,format={BGRx";
        for (GstVideoFormat format : kConvertedHere) text += std::string(",") + gst_video_format_to_string(format);
        return text + "}";
    }();
    return caps.c_str();
}

// Tries the full width first and falls back to the full height. With an aspect of 16/9, a view of
// 800x600 gives 800x450 at y 75; a view of 800x400 would need 450 rows, so it gives 711x400 at x
// 44.
QRect PictureRect(const QRect& view, double aspect) {
    if (aspect <= 0 || view.isEmpty()) return view;
    int w = view.width();
    int h = static_cast<int>(w / aspect + 0.5);
    if (h > view.height()) {
        h = view.height();
        w = static_cast<int>(h * aspect + 0.5);
    }
    return QRect(view.x() + (view.width() - w) / 2, view.y() + (view.height() - h) / 2, w, h);
}

YuvPlanes PlanesOf(const GstVideoFrame& frame) {
    YuvPlanes planes{};
    for (int p = 0; p < 3; ++p) {
        planes.data[p] = static_cast<const uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, p));
        planes.stride[p] = GST_VIDEO_FRAME_COMP_STRIDE(&frame, p);
        planes.width[p] = GST_VIDEO_FRAME_COMP_WIDTH(&frame, p);
        planes.height[p] = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, p);
    }
    planes.chromaLeft = (GST_VIDEO_INFO_CHROMA_SITE(&frame.info) & GST_VIDEO_CHROMA_SITE_H_COSITED) != 0;
    planes.bits = GST_VIDEO_FORMAT_INFO_DEPTH(frame.info.finfo, 0);
    return planes;
}

// The slack is a share of the fitted size. A 1920x1080 picture fitted to 1900x1069 is off by 20
// and 11 where 76 and 42 are allowed, so it is shown one to one; fitted to 1800 columns it is off
// by 120 against 72 and is scaled.
bool ShowsOneToOne(const QSize& picture, const QSize& fitted) {
    if (picture.isEmpty() || fitted.isEmpty()) return false;
    const auto near = [](int a, int b) { return std::abs(a - b) <= kOneToOneSlack * b; };
    return near(picture.width(), fitted.width()) && near(picture.height(), fitted.height());
}

// The result can overhang the view. A 1920x1080 picture in a 1900x1069 view gets its corner at
// -10, -5, which cuts off the edges evenly, so whoever draws it has to clip to the view.
QRect PictureTarget(const QRect& view, const QSize& picture, double aspect) {
    if (picture.isEmpty() || view.isEmpty()) return {};
    if (aspect <= 0) aspect = double(picture.width()) / picture.height();
    const QRect fitted = PictureRect(view, aspect);
    if (picture != fitted.size() && !ShowsOneToOne(picture, fitted.size())) return fitted;
    const QPoint corner(view.x() + (view.width() - picture.width()) / 2, view.y() + (view.height() - picture.height()) / 2);
    return QRect(corner, picture);
}

std::vector<QRect> BarsAround(const QRect& view, const QRect& shown) {
    if (shown.isEmpty()) return {view};
    // QRect::bottom() and right() are the last row and column inside, hence the + 1. In an 800x600
    // view with 800x450 shown at y 75, the lower bar starts at 525 and is 599 - 524 = 75 rows
    // high. The side bars span only the picture's rows, so no bars overlap.
    const QRect bars[] = {QRect(view.left(), view.top(), view.width(), shown.top() - view.top()),
                          QRect(view.left(), shown.bottom() + 1, view.width(), view.bottom() - shown.bottom()),
                          QRect(view.left(), shown.top(), shown.left() - view.left(), shown.height()),
                          QRect(shown.right() + 1, shown.top(), view.right() - shown.right(), shown.height())};
    std::vector<QRect> nonEmpty;
    // A bar without width or height is dropped, as is one made negative by a picture that
    // overhangs the view.
    for (const QRect& bar : bars)
        if (!bar.isEmpty()) nonEmpty.push_back(bar);
    return nonEmpty;
}

namespace {
// The running time a sample of the appsink is to be shown at, or -1.
std::int64_t RunningTimeOf(GstSample* sample) {
    const GstSegment* segment = gst_sample_get_segment(sample);
    const GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!segment || !buffer || segment->format != GST_FORMAT_TIME || !GST_BUFFER_PTS_IS_VALID(buffer)) return -1;
    const guint64 time = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    return GST_CLOCK_TIME_IS_VALID(time) ? static_cast<std::int64_t>(time) : -1;
}
}  // namespace

FrameStore::FrameStore() {
    // The overlay's streams have no picture of their own: a cue that comes
    // late for a paused picture, or subtitles hidden, show on it at once.
    m_subtitles->SetChangeListener([this] { Redraw(); });
}

FrameStore::~FrameStore() {
    m_subtitles->SetChangeListener({});
    Clear();
}

bool FrameStore::Put(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return false;
    const std::int64_t time = RunningTimeOf(sample);
    if (IsConvertedHere(GST_VIDEO_INFO_FORMAT(&info))) return ConvertFrame(sample, info, time);
    if (GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) return false;
    return ShowMapped(sample, info, time);
}

bool FrameStore::ShowMapped(GstSample* sample, const GstVideoInfo& info, std::int64_t time) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    auto* mapped = new MappedFrame{};
    GstVideoInfo mapInfo = info;
    if (!gst_video_frame_map(&mapped->frame, &mapInfo, buffer, GST_MAP_READ)) {
        delete mapped;
        return false;
    }
    mapped->sample = gst_sample_ref(sample);
    // BGRx in memory is Qt's RGB32 on a little-endian machine.
    const QImage frame(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                       GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                       GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32, ReleaseMappedFrame, mapped);
    if (!m_subtitles->AnyDue(time)) {
        Show(frame, false, time);
        return true;
    }
    // The frame is shared with the sink, so subtitles go over a copy; made
    // in the output's memory, it is the only copy the output needs.
    QImage canvas = TakeCanvas(frame.size());
    if (canvas.isNull()) return false;
    const std::size_t row = std::size_t(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y) std::memcpy(canvas.scanLine(y), frame.constScanLine(y), row);
    Show(std::move(canvas), true, time);
    return true;
}

namespace {
// Which output a canvas was made for, written into the canvas itself: a
// picture made before the output was there, or for one before it, must
// not go round as the spare, or every picture drawn into it is copied once
// more on its way to the screen.
const QString kCanvasFor = QStringLiteral("pomrel-canvas-for");
QString CanvasTag(const VideoOutput* output) { return QString::number(reinterpret_cast<quintptr>(output), 16); }
}  // namespace

QImage FrameStore::TakeCanvas(const QSize& size) {
    std::shared_ptr<VideoOutput> output;
    {
        std::lock_guard lock(m_lock);
        const bool spareFits = m_spare.size() == size && m_spare.isDetached();
        if (spareFits && m_spare.text(kCanvasFor) == CanvasTag(m_output.get())) return std::exchange(m_spare, QImage());
        output = m_output;
    }
    QImage canvas;
    if (output) {
        std::string why;
        canvas = output->NewCanvas(size, &why);
        // The picture is still made, in memory of our own, for the output
        // that takes over.
        if (canvas.isNull() && !why.empty()) ReportFailure(output, why);
    }
    if (canvas.isNull()) canvas = QImage(size, QImage::Format_RGB32);
    canvas.setText(kCanvasFor, CanvasTag(output.get()));
    return canvas;
}

QSize FrameStore::TargetSize(const GstVideoInfo& info) const {
    // Until the view is known, or for a moment after it grew past the
    // video, the picture stays at the video's own size.
    const QSize own(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    const QSize size = ScaledSize();
    // For a 1920x1080 video, a scaled size of 1280x720 is used as it is, while 2560x1440 gives
    // 1920x1080, because the store only shrinks.
    return size.isEmpty() || size.width() > own.width() || size.height() > own.height() ? own : size;
}

bool FrameStore::ConvertFrame(GstSample* sample, const GstVideoInfo& info, std::int64_t time) {
    GstVideoFrame frame;
    GstVideoInfo mapInfo = info;
    if (!gst_video_frame_map(&frame, &mapInfo, gst_sample_get_buffer(sample), GST_MAP_READ)) return false;
    const QSize size = TargetSize(info);
    QImage image = TakeCanvas(size);
    const YuvPlanes planes = PlanesOf(frame);
    bool done = false;
    if (!image.isNull()) {
        std::lock_guard lock(m_shrinkLock);
        done = m_shrinker.Run(planes, MatrixOf(info), reinterpret_cast<uint32_t*>(image.bits()),
                              static_cast<int>(image.bytesPerLine()), size.width(), size.height());
    }
    gst_video_frame_unmap(&frame);
    if (!done) return false;
    Show(std::move(image), true, time);
    return true;
}

void FrameStore::Show(QImage image, bool ownPixels, std::int64_t time, std::uint64_t replaces) {
    platform::MarkStartup("picture decoded");
    // Here the picture is finished, at the view's size in device pixels, and
    // only the store holds it: what is drawn over every picture is drawn
    // into it now, before the current image and the output have it. What
    // the subtitles cover is kept, for a redraw without them. A picture
    // made again for one that a newer has replaced is not drawn over: the
    // overlay goes by the newer.
    if (replaces != 0) {
        std::lock_guard lock(m_lock);
        if (replaces != m_serial) return;
    }
    Overlaid overlaid{time, {}};
    m_subtitles->DrawOver(image, time, &overlaid.under);
    if (const std::optional<Picture> picture = Keep(std::move(image), ownPixels, std::move(overlaid), replaces))
        Present(*picture);
}

// The newest picture becomes the current image, numbered.
std::optional<Picture> FrameStore::Keep(QImage image, bool ownPixels, Overlaid overlaid, std::uint64_t replaces) {
    std::lock_guard lock(m_lock);
    if (replaces != 0 && replaces != m_serial) return std::nullopt;
    QImage previous = std::exchange(m_image, image);
    if (m_imageOwned) m_spare = std::move(previous);
    m_imageOwned = ownPixels;
    m_overlaid = std::move(overlaid);
    return Picture{std::move(image), m_aspect, ++m_serial};
}

// The one step where a finished picture goes to the output, whichever it is.
void FrameStore::Present(const Picture& picture) {
    const std::shared_ptr<VideoOutput> output = CurrentOutput();
    if (!output) return;
    std::string why;
    switch (output->Put(picture, &why)) {
    case PutResult::Shown: {
        ReportPicturePainted();
        if (!HasFramePaintedHook()) break;
        std::lock_guard lock(m_lock);
        if (m_target) QMetaObject::invokeMethod(m_target, [] { RunFramePaintedHook(); }, Qt::QueuedConnection);
        break;
    }
    case PutResult::Failed:
        ReportFailure(output, why);
        break;
    case PutResult::Pending:  // the output reports it when it is on screen
    case PutResult::Skipped:
        break;
    }
}

void FrameStore::ReportFailure(const std::shared_ptr<VideoOutput>& output, const std::string& why) {
    std::lock_guard lock(m_lock);
    if (output != m_output || m_failureReported || !m_outputFailed) return;
    m_failureReported = true;
    m_outputFailed(why);
}

std::shared_ptr<VideoOutput> FrameStore::CurrentOutput() const {
    std::lock_guard lock(m_lock);
    return m_output;
}

void FrameStore::SetOutput(std::shared_ptr<VideoOutput> output, OutputFailed failed) {
    std::lock_guard lock(m_lock);
    m_output = std::move(output);
    m_outputFailed = std::move(failed);
    m_failureReported = false;
}

QImage FrameStore::Latest() const {
    std::lock_guard lock(m_lock);
    // A shallow copy: while the caller holds it, its pixels are shared and TakeCanvas will not
    // draw over them.
    return m_image;
}

Picture FrameStore::LatestPicture() const {
    std::lock_guard lock(m_lock);
    return {m_image, m_aspect, m_serial};
}

GstSample* FrameStore::Source() const {
    std::lock_guard lock(m_lock);
    // The reference is added under the lock; otherwise PutSourceBuffer or Clear could free the
    // sample before the caller had its own.
    return m_source ? gst_sample_ref(m_source) : nullptr;
}

double FrameStore::DisplayAspect() const {
    std::lock_guard lock(m_lock);
    return m_aspect;
}

void FrameStore::Clear() {
    QImage old;
    GstSample* source = nullptr;
    GstCaps* caps = nullptr;
    {
        std::lock_guard lock(m_lock);
        std::swap(old, m_image);
        m_spare = QImage();
        m_overlaid = {};
        m_imageOwned = false;
        source = std::exchange(m_source, nullptr);
        caps = std::exchange(m_sourceCaps, nullptr);
        m_aspect = 0.0;
        m_squareOwn = QSize();
        m_sourceSize = QSize();
        m_sourceFormat = GST_VIDEO_FORMAT_UNKNOWN;
    }
    if (source) gst_sample_unref(source);
    if (caps) gst_caps_unref(caps);
    AttachScaler(nullptr);
    m_subtitles->Reset();
}

void FrameStore::PutSourceCaps(GstCaps* caps) {
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps)) return;
    // Non-square pixels widen or narrow the display: 720x576 with a pixel aspect of 16/15 gives
    // 16/15 * 720 / 576 = 1.333, that is 4:3. A zero denominator counts as square.
    const double par = GST_VIDEO_INFO_PAR_D(&info) ? double(GST_VIDEO_INFO_PAR_N(&info)) / GST_VIDEO_INFO_PAR_D(&info) : 1.0;
    const double aspect = info.height ? par * info.width / info.height : 0.0;
    const bool square = GST_VIDEO_INFO_PAR_N(&info) == GST_VIDEO_INFO_PAR_D(&info);
    GstCaps* old = nullptr;
    {
        std::lock_guard lock(m_lock);
        old = std::exchange(m_sourceCaps, gst_caps_ref(caps));
        m_aspect = aspect;
        // Left invalid for non-square pixels, since showing those one to one would distort the
        // picture; ShowsOneToOne then answers false.
        m_squareOwn = square ? QSize(info.width, info.height) : QSize();
        m_sourceSize = QSize(info.width, info.height);
        m_sourceFormat = GST_VIDEO_INFO_FORMAT(&info);
    }
    if (old) gst_caps_unref(old);
    ApplyScale(false);
}

void FrameStore::PutSourceBuffer(GstBuffer* buffer) {
    GstSample* old = nullptr;
    {
        std::lock_guard lock(m_lock);
        // A sample without caps could not be interpreted, so frames that come before the format
        // are dropped.
        if (!m_sourceCaps) return;
        old = std::exchange(m_source, gst_sample_new(buffer, m_sourceCaps, nullptr, nullptr));
    }
    if (old) gst_sample_unref(old);
}

void FrameStore::AttachScaler(GstElement* capsFilter) {
    GstElement* old = nullptr;
    {
        std::lock_guard lock(m_scaleLock);
        old = std::exchange(m_scaler, capsFilter ? GST_ELEMENT(gst_object_ref(capsFilter)) : nullptr);
    }
    if (old) gst_object_unref(old);
    // Forced, because a new filter has no caps from the store yet even when the size worked out is
    // the same as before.
    if (capsFilter) ApplyScale(true);
}

void FrameStore::SetViewSize(const QSize& view) {
    {
        std::lock_guard lock(m_scaleLock);
        if (view == m_view) return;
        m_view = view;
    }
    // The order matters: Refit reads the size and the choice of converter that ApplyScale has just
    // stored.
    ApplyScale(false);
    Refit();
}

// The newest picture made again from its frame for the view's new size,
// when the store converts that frame itself: a paused video, or the first
// picture converted before the view was known, is shown as sharp as any
// other, and not blown up or shrunk again from a picture made for another
// size. The next frame would come too late for a paused video, and never
// for a still one.
void FrameStore::Refit() {
    {
        std::lock_guard lock(m_scaleLock);
        if (!m_convertedHere) return;  // GStreamer scales for this view
    }
    GstSample* source = Source();
    if (!source) return;
    GstVideoInfo info;
    const bool convertible = gst_video_info_from_caps(&info, gst_sample_get_caps(source)) &&
                             IsConvertedHere(GST_VIDEO_INFO_FORMAT(&info)) && Latest().size() != TargetSize(info);
    std::int64_t time = -1;
    {
        std::lock_guard lock(m_lock);
        time = m_overlaid.time;
    }
    if (convertible && !ConvertFrame(source, info, time))
        LOG_DEBUG("media", "the picture could not be made again for the new view");
    gst_sample_unref(source);
}

void FrameStore::Redraw() {
    QImage latest;
    Overlaid overlaid;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_image.isNull()) return;
        latest = m_image;
        overlaid = m_overlaid;
        serial = m_serial;
    }
    // A copy of the picture as it was before the subtitles: the one on the
    // screen stays as it is until this one replaces it. The copy is made
    // in a canvas of the output's, as any picture of the store's own: it
    // goes round as the spare for the pictures after it, which would
    // otherwise all be copied once more on their way to the screen.
    QImage clean = TakeCanvas(latest.size());
    if (clean.isNull() || latest.format() != clean.format()) return;
    const std::size_t row = std::size_t(latest.width()) * 4;
    for (int y = 0; y < latest.height(); ++y) std::memcpy(clean.scanLine(y), latest.constScanLine(y), row);
    {
        QPainter painter(&clean);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const PicturePatch& patch : overlaid.under) painter.drawImage(patch.at, patch.pixels);
    }
    Show(std::move(clean), true, overlaid.time, serial);
}

QSize FrameStore::ScaledSize() const {
    std::lock_guard lock(m_scaleLock);
    return m_scaled;
}

// Works out the shown size and who makes it, then sets the filter's caps. For a 1920x1080 I420
// video, a 1280x800 view gives 1280x720, made here, and the filter asks only for I420. A 2560x1440
// view is larger than the video, so the filter asks for BGRx at that size.
void FrameStore::ApplyScale(bool force) {
    std::lock_guard lock(m_scaleLock);
    double aspect = 0.0;
    QSize own;
    QSize source;
    GstVideoFormat format = GST_VIDEO_FORMAT_UNKNOWN;
    {
        std::lock_guard frameLock(m_lock);
        aspect = m_aspect;
        own = m_squareOwn;
        source = m_sourceSize;
        format = m_sourceFormat;
    }
    QSize size;
    if (!m_view.isEmpty() && aspect > 0) size = PictureRect(QRect(QPoint(), m_view), aspect).size();
    // Turns any empty size into the invalid QSize(), so that isValid() below means a real size is
    // known.
    if (size.isEmpty()) size = QSize();
    if (ShowsOneToOne(own, size)) size = own;
    // No larger than the video either way, from a format of ours: GStreamer
    // passes the decoder's frames through and Put converts them, shrinking
    // them unless they are shown one to one. Before the view is known they
    // are converted at the video's own size, as cheaply as one to one, and
    // the view's first size then needs no new format from the decoder.
    const bool fits = !size.isValid() || (size.width() <= source.width() && size.height() <= source.height());
    const bool here = fits && IsConvertedHere(format);
    // The results are stored even without a filter; AttachScaler later forces a pass that hands
    // them over.
    if (size == m_scaled && here == m_convertedHere && !force) return;
    m_scaled = size;
    m_convertedHere = here;
    if (!m_scaler) return;
    GstCaps* caps = nullptr;
    if (here) {
        caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, gst_video_format_to_string(format), nullptr);
        if (size.isValid()) {
            LOG_DEBUG("media", "pictures converted here to %dx%d from %s", size.width(), size.height(),
                      gst_video_format_to_string(format));
        } else {
            LOG_DEBUG("media", "pictures converted here at the video's own size from %s",
                      gst_video_format_to_string(format));
        }
    } else {
        caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
        if (size.isValid()) {
            // The size already includes the display aspect, so the scaled pixels are square.
            // Without a valid size only BGRx is asked for and the video keeps its dimensions.
            gst_caps_set_simple(caps, "width", G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(),
                                "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
            LOG_DEBUG("media", "pictures scaled to %dx%d", size.width(), size.height());
        }
    }
    // New caps on the filter, even equal ones, ask the decoder to negotiate
    // again; a view the store converts for changes nothing upstream.
    GstCaps* current = nullptr;
    g_object_get(m_scaler, "caps", &current, nullptr);
    if (!current || !gst_caps_is_equal(current, caps)) g_object_set(m_scaler, "caps", caps, nullptr);
    // g_object_get returned a reference of its own, and the filter keeps its own to the new caps,
    // so both are let go here.
    if (current) gst_caps_unref(current);
    gst_caps_unref(caps);
}

void FrameStore::SetRepaintTarget(QObject* target) {
    std::lock_guard lock(m_lock);
    m_target = target;
}

}  // namespace platform::media
