// The real media graph: one playbin per rendered medium, with our own video
// sink (frames painted by VideoWidget) and audio sink bin. Every public call
// comes from the user-interface thread; GStreamer's threads only touch
// BusState and FrameStore, both guarded by their own locks.
#pragma once

#include "platform/media/DShow.h"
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

class GstGraph final : public IGraphBuilder,
                       public IMediaControl,
                       public IMediaEvent,
                       public IMediaPosition,
                       public IBasicAudio,
                       public IBasicVideo,
                       public IVideoWindow,
                       private RefCounted {
public:
    static HRESULT Create(REFIID iid, void** ppv);

    HRESULT QueryInterface(REFIID iid, void** ppv) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IGraphBuilder
    HRESULT RenderFile(const wchar_t* file, const wchar_t* playList) override;

    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;

    // IMediaEvent
    HRESULT GetEventHandle(OAEVENT* handle) override;
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
    HRESULT WaitForCompletion(LONG msTimeout, LONG* eventCode) override;
    HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;

    // IMediaPosition
    HRESULT get_Duration(REFTIME* length) override;
    HRESULT put_CurrentPosition(REFTIME time) override;
    HRESULT get_CurrentPosition(REFTIME* time) override;
    HRESULT get_StopTime(REFTIME* time) override;
    HRESULT put_StopTime(REFTIME time) override;
    HRESULT get_PrerollTime(REFTIME* time) override;
    HRESULT put_Rate(double rate) override;
    HRESULT get_Rate(double* rate) override;

    // IBasicAudio
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG* balance) override;

    // IBasicVideo
    HRESULT get_AvgTimePerFrame(REFTIME* time) override;
    HRESULT get_BitRate(LONG* bitRate) override;
    HRESULT get_BitErrorRate(LONG* bitErrorRate) override;
    HRESULT get_VideoWidth(LONG* width) override;
    HRESULT get_VideoHeight(LONG* height) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;

    // IVideoWindow
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG* style) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;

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
