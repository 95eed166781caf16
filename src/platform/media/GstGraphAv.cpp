// Audio level and balance, video facts and the video window of the real graph.
#include "platform/media/GstGraph.h"

#include "platform/afx/QtHandles.h"
#include "platform/media/AudioSinkBin.h"
#include "platform/media/DibGrabber.h"
#include "platform/media/FrameStore.h"
#include "platform/media/GstSupport.h"
#include "platform/media/MediaHooks.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <gst/video/video.h>

#include <sys/stat.h>

namespace platform::media {

// Reads false both without a pipeline and for a medium that has only sound, so the video calls
// below need no null check of m_playbin after this test.
bool GstGraph::HasVideo() const {
    gint count = 0;
    if (m_playbin) g_object_get(m_playbin, "n-video", &count, nullptr);
    return count > 0;
}

// Also needs the panorama element, so a balance accepted by put_Balance has something to act on.
bool GstGraph::HasAudio() const {
    gint count = 0;
    if (m_playbin) g_object_get(m_playbin, "n-audio", &count, nullptr);
    return count > 0 && m_panorama;
}

// The figures come from the caps negotiated on the pad of video stream 0. False also covers a
// picture without width or height. A frame rate of zero still succeeds, so callers that divide by
// it must check it themselves.
bool GstGraph::VideoCaps(int* width, int* height, int* fpsN, int* fpsD) const {
    if (!HasVideo()) return false;
    GstPad* pad = nullptr;
    g_signal_emit_by_name(m_playbin, "get-video-pad", 0, &pad);
    if (!pad) return false;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (!caps) return false;
    GstVideoInfo info;
    const bool ok = gst_video_info_from_caps(&info, caps);
    gst_caps_unref(caps);
    if (!ok) return false;
    *width = GST_VIDEO_INFO_WIDTH(&info);
    *height = GST_VIDEO_INFO_HEIGHT(&info);
    *fpsN = GST_VIDEO_INFO_FPS_N(&info);
    *fpsD = GST_VIDEO_INFO_FPS_D(&info);
    return *width > 0 && *height > 0;
}

// A rate of 30000/1001 gives 1001/30000, about 0.0334 s. The result is never zero, and Run relies
// on it to tell a frame step from a real stop time: at 1/30 s its reach of 1.5 frames is 0.05 s.
double GstGraph::FrameDuration() const {
    int w = 0, h = 0, n = 0, d = 0;
    if (VideoCaps(&w, &h, &n, &d) && n > 0 && d > 0) return double(d) / n;
    return 1.0 / 30;  // variable or unknown frame rate
}

void GstGraph::ApplyVolume() {
    if (!m_volumeElement) return;
    g_object_set(m_volumeElement, "volume", LinearVolumeFromAttenuation(m_volume), nullptr);
    // Read back from the element: a paused stream shows nothing else of it.
    double held = 0;
    g_object_get(m_volumeElement, "volume", &held, nullptr);
    LOG_DEBUG("media", "volume element holds %.3f", held);
    platform::PostEventF("volume", "%.3f", held);
}

void GstGraph::ApplyBalance() {
    if (m_panorama) g_object_set(m_panorama, "panorama", PanoramaFromBalance(m_balance), nullptr);
}

// The range is checked before the connection, so a bad value gives E_INVALIDARG even with nothing
// open. A refused call leaves the stored volume as it was.
HRESULT GstGraph::put_Volume(LONG volume) {
    if (volume < -10000 || volume > 0) return E_INVALIDARG;
    if (!HasAudio()) return VFW_E_NOT_CONNECTED;
    m_volume = volume;
    ApplyVolume();
    return S_OK;
}

HRESULT GstGraph::get_Volume(LONG* volume) {
    if (!volume) return E_POINTER;
    if (!HasAudio()) return VFW_E_NOT_CONNECTED;
    *volume = m_volume;
    return S_OK;
}

HRESULT GstGraph::put_Balance(LONG balance) {
    if (balance < -10000 || balance > 10000) return E_INVALIDARG;
    if (!HasAudio()) return VFW_E_NOT_CONNECTED;
    m_balance = balance;
    ApplyBalance();
    return S_OK;
}

HRESULT GstGraph::get_Balance(LONG* balance) {
    if (!balance) return E_POINTER;
    if (!HasAudio()) return VFW_E_NOT_CONNECTED;
    *balance = m_balance;
    return S_OK;
}

// Unlike FrameDuration, this does not fall back to 1/30: an unknown rate is reported as a failure
// and the output stays untouched. 25/1 gives 0.04 s.
HRESULT GstGraph::get_AvgTimePerFrame(REFTIME* time) {
    if (!time) return E_POINTER;
    int w = 0, h = 0, n = 0, d = 0;
    if (!VideoCaps(&w, &h, &n, &d)) return VFW_E_NOT_CONNECTED;
    if (n <= 0 || d <= 0) return E_FAIL;  // variable frame rate: no average to give
    *time = double(d) / n;
    return S_OK;
}

// Adds up the tagged rates of the video and audio streams, in bits per second, and otherwise works
// out an average from the local file. Video at 4,000,000 and sound at 192,000 give 4,192,000.
HRESULT GstGraph::get_BitRate(LONG* bitRate) {
    if (!bitRate) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    // Tags count only when every stream carries one; a partial sum (often
    // just the audio's) would understate the medium badly.
    guint total = 0;
    bool complete = true;
    const struct {
        const char* countProperty;
        const char* tagSignal;
    } kinds[] = {{"n-video", "get-video-tags"}, {"n-audio", "get-audio-tags"}};
    for (const auto& kind : kinds) {
        gint streams = 0;
        g_object_get(m_playbin, kind.countProperty, &streams, nullptr);
        for (gint i = 0; i < streams; ++i) {
            GstTagList* tags = nullptr;
            g_signal_emit_by_name(m_playbin, kind.tagSignal, i, &tags);
            guint rate = 0;
            // The nominal rate is asked for only when there is no bit-rate tag. A tagged rate of
            // zero counts as missing.
            if (tags && (gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &rate) ||
                         gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &rate)) && rate > 0) {
                total += rate;
            } else {
                complete = false;
            }
            if (tags) gst_tag_list_unref(tags);
        }
    }
    // From here on zero means "unknown", which leads to the file-size estimate and, if that gives
    // nothing either, to E_FAIL.
    if (!complete) total = 0;
    if (total == 0 && !m_localFile.empty()) {
        struct stat st {};
        const double duration = QueryDuration();
        // The size covers the whole file, container included: 90,000,000 bytes over 120 s give
        // 6,000,000 bits per second. The duration check keeps the division from being by zero.
        if (stat(m_localFile.c_str(), &st) == 0 && duration > 0) total = static_cast<guint>(st.st_size * 8.0 / duration);
    }
    if (total == 0) return E_FAIL;
    *bitRate = static_cast<LONG>(total);
    return S_OK;
}

HRESULT GstGraph::get_BitErrorRate(LONG* bitErrorRate) {
    if (!bitErrorRate) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    *bitErrorRate = 0;
    return S_OK;
}

HRESULT GstGraph::get_VideoWidth(LONG* width) {
    if (!width) return E_POINTER;
    int w = 0, h = 0, n = 0, d = 0;
    if (!VideoCaps(&w, &h, &n, &d)) return VFW_E_NOT_CONNECTED;
    *width = w;
    return S_OK;
}

HRESULT GstGraph::get_VideoHeight(LONG* height) {
    if (!height) return E_POINTER;
    int w = 0, h = 0, n = 0, d = 0;
    if (!VideoCaps(&w, &h, &n, &d)) return VFW_E_NOT_CONNECTED;
    *height = h;
    return S_OK;
}

// The sample is held by its own reference while it is copied, so a newer frame arriving from the
// streaming thread cannot free it midway.
HRESULT GstGraph::GetCurrentImage(LONG* bufferSize, LONG* image) {
    if (!bufferSize) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    GstSample* frame = m_frames->Source();
    const HRESULT hr = CopyCurrentImage(frame, bufferSize, image);
    if (frame) gst_sample_unref(frame);
    return hr;
}

// The wish is kept even when there is no widget yet; put_Owner applies it later.
HRESULT GstGraph::put_Visible(LONG visible) {
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    m_visible = visible != 0;
    // A Qt widget without a parent would open as a window of its own, so it stays hidden until it
    // has an owner.
    if (m_widget) m_widget->setVisible(m_visible && m_widget->parentWidget());
    return S_OK;
}

HRESULT GstGraph::get_Visible(LONG* visible) {
    if (!visible) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    *visible = m_visible ? -1 : 0;  // OATRUE
    return S_OK;
}

// The first owner creates the widget and a later one takes it over. A handle that yields no widget
// detaches it but keeps it for the next owner.
HRESULT GstGraph::put_Owner(OAHWND owner) {
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    QWidget* parent = WidgetFromHandle(owner);
    if (!parent) {
        if (m_widget) {
            m_widget->hide();
            // Qt deletes children with their parent; once detached, the widget outlives the old
            // owner.
            m_widget->setParent(nullptr);
        }
        return S_OK;
    }
    // m_widget is a QPointer, so it also reads null when an earlier owner was destroyed and took
    // the widget along; a new one is then made.
    if (!m_widget) {
        m_widget = new VideoWidget(m_frames, parent);
    } else if (m_widget->parentWidget() != parent) {
        m_widget->setParent(parent);
    }
    m_widget->SetDrain(m_drain);
    // A position set before there was an owner takes effect here.
    if (m_placed) m_widget->setGeometry(m_left, m_top, m_width, m_height);
    m_widget->raise();
    // Qt hides a widget when its parent changes, so visibility has to be set again after the move.
    m_widget->setVisible(m_visible);
    return S_OK;
}

HRESULT GstGraph::put_MessageDrain(OAHWND drain) {
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    // Remembered as well as passed on, since put_Owner hands it to a widget created later.
    m_drain = WidgetFromHandle(drain);
    if (m_widget) m_widget->SetDrain(m_drain);
    return S_OK;
}

HRESULT GstGraph::put_WindowStyle(LONG style) {
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    // The widget is always a child of its owner; the bits are kept for the reader.
    m_style = style;
    return S_OK;
}

HRESULT GstGraph::get_WindowStyle(LONG* style) {
    if (!style) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    *style = m_style;
    return S_OK;
}

HRESULT GstGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    if (width < 0 || height < 0) return E_INVALIDARG;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // Tells a position that was asked for from the initial zeros, which put_Owner must not apply.
    m_placed = true;
    if (m_widget) {
        m_widget->setGeometry(left, top, width, height);
        m_widget->raise();
    }
    return S_OK;
}

HRESULT GstGraph::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
    if (!left || !top || !width || !height) return E_POINTER;
    if (!HasVideo()) return VFW_E_NOT_CONNECTED;
    // While the widget has an owner its real geometry is reported, in the owner's coordinates;
    // otherwise the last requested position, or zeros if there was none.
    if (m_widget && m_widget->parentWidget()) {
        const QRect r = m_widget->geometry();
        *left = r.x();
        *top = r.y();
        *width = r.width();
        *height = r.height();
    } else {
        *left = m_left;
        *top = m_top;
        *width = m_width;
        *height = m_height;
    }
    return S_OK;
}

}  // namespace platform::media
