// The real media graph: one playbin per rendered medium, with our own video
// sink (frames painted by VideoWidget) and audio sink bin. Every public call
// comes from the user-interface thread; GStreamer's threads only touch
// BusState and FrameStore, both guarded by their own locks.
#pragma once

#include "platform/media/DShow.h"
#include "platform/media/GraphObject.h"
#include "platform/media/VideoWidget.h"

#include <gst/gst.h>

#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::media {

class EventQueue;
class FrameStore;

// What the bus sync handler records for the user-interface thread.
struct BusState {
    std::mutex lock;
    std::condition_variable changed;
    bool rendering = true;   // errors go to RenderFile, not to the event queue
    bool asyncDone = false;
    bool started = false;    // the first state change has returned
    GstStateChangeReturn startResult = GST_STATE_CHANGE_FAILURE;
    bool stepDone = false;
    bool eos = false;        // end reached since the last flushing seek
    bool completed = false;  // end or error since the last run or seek
    LONG completionCode = 0;
    HRESULT error = S_OK;    // first error while rendering
    std::string errorText;   // and GStreamer's words for it
    std::shared_ptr<EventQueue> events;
};

class GstGraph final : public GraphObject {
public:
    static HRESULT Create(REFIID iid, void** ppv);

    POMREL_GRAPH_FACES

    // For MediaHooks.
    GstElement* Playbin() const { return m_playbin; }
    GstElement* Panorama() const { return m_panorama; }
    GstElement* Volume() const { return m_volumeElement; }
    VideoWidget* Widget() const { return m_widget; }

private:
    GstGraph();
    ~GstGraph() override;

    void TearDownPipeline();
    bool HasVideo() const;
    bool HasAudio() const;
    bool VideoCaps(int* width, int* height, int* fpsN, int* fpsD) const;
    double FrameDuration() const;
    double QueryDuration();
    double QueryPosition();
    // Position and duration agree once the end is reached, so "duration minus
    // position" reads zero there whatever the demuxer estimated.
    double EndValue();
    bool AtEnd();
    HRESULT Seek(double start);
    void ForgetEnd();
    void ShowOnStateChange();
    void ApplyVolume();
    void ApplyBalance();
    bool WaitBus(long ms, const std::function<bool(BusState&)>& done);

    std::shared_ptr<BusState> m_bus;
    std::shared_ptr<FrameStore> m_frames;
    GstElement* m_playbin = nullptr;
    GstElement* m_videoSink = nullptr;  // owned by playbin
    GstElement* m_panorama = nullptr;   // owned by playbin
    GstElement* m_volumeElement = nullptr;  // owned by playbin
    std::string m_localFile;            // for the bit-rate fallback

    OAFilterState m_state = State_Stopped;
    bool m_stepping = false;
    double m_rate = 1.0;
    double m_stopTime = -1;      // requested; negative = none
    double m_segmentStop = -1;   // what the playing segment ends at; negative = the medium's end
    double m_duration = 0;
    double m_lastPosition = 0;
    double m_endValue = -1;      // fixed at the first read after the end
    // MPEG program streams time their pictures from the first time stamp (a
    // quarter second in for Video CD shapes), while seeks and durations count
    // from the stream's start. Positions are reported less that offset, except
    // right after a seek, when the pipeline answers with the target itself.
    double m_startOffset = 0;
    double m_seekTarget = -1;
    LONG m_volume = 0;
    LONG m_balance = 0;

    QPointer<VideoWidget> m_widget;
    QPointer<QWidget> m_drain;
    bool m_visible = false;  // shown when the graph pauses or runs, as a renderer window does
    LONG m_style = 0;
    LONG m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_placed = false;
};

}  // namespace platform::media
