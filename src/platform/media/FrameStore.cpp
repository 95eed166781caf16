#include "platform/media/FrameStore.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>

namespace platform::media {

namespace {
struct MappedFrame {
    GstVideoFrame frame;
    GstSample* sample;
};

void ReleaseMappedFrame(void* p) {
    auto* mapped = static_cast<MappedFrame*>(p);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}
}  // namespace

bool FrameStore::Put(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return false;
    auto* mapped = new MappedFrame{};
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        return false;
    }
    mapped->sample = gst_sample_ref(sample);
    // BGRx in memory is Qt's RGB32 on a little-endian machine.
    QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)), GST_VIDEO_INFO_WIDTH(&info),
                 GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                 ReleaseMappedFrame, mapped);
    const double par = GST_VIDEO_INFO_PAR_D(&info) ? double(GST_VIDEO_INFO_PAR_N(&info)) / GST_VIDEO_INFO_PAR_D(&info) : 1.0;
    const double aspect = info.height ? par * info.width / info.height : 0.0;

    platform::MarkStartup("picture decoded");
    std::lock_guard lock(m_lock);
    m_image = std::move(image);
    m_aspect = aspect;
    if (m_target) {
        QObject* target = m_target;
        QMetaObject::invokeMethod(
            target, [target] { static_cast<QWidget*>(target)->update(); }, Qt::QueuedConnection);
    }
    return true;
}

QImage FrameStore::Latest() const {
    std::lock_guard lock(m_lock);
    return m_image;
}

double FrameStore::DisplayAspect() const {
    std::lock_guard lock(m_lock);
    return m_aspect;
}

void FrameStore::Clear() {
    QImage old;
    std::lock_guard lock(m_lock);
    std::swap(old, m_image);
    m_aspect = 0.0;
}

void FrameStore::SetRepaintTarget(QObject* target) {
    std::lock_guard lock(m_lock);
    m_target = target;
}

namespace {
GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
        static_cast<std::shared_ptr<FrameStore>*>(data)->get()->Put(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        static_cast<std::shared_ptr<FrameStore>*>(data)->get()->Put(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

void ForgetStore(gpointer data) { delete static_cast<std::shared_ptr<FrameStore>*>(data); }
}  // namespace

GstElement* MakeVideoAppSink(const std::shared_ptr<FrameStore>& store) {
    GstElement* sink = gst_element_factory_make("appsink", "video-sink");
    if (!sink) {
        LOG_ERROR("media", "the GStreamer element \"appsink\" is missing");
        return nullptr;
    }
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    // One frame waiting is enough: the widget only ever shows the newest, and
    // a deeper queue would hold decoded pictures the user never sees.
    g_object_set(sink, "caps", caps, "max-buffers", 1u, "enable-last-sample", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = OnPreroll;
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<FrameStore>(store), ForgetStore);
    return sink;
}

}  // namespace platform::media
