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

// What the bus sync handler records for the user-interface thread: one per
// opening, so a pipeline given up on cannot speak for the next.
struct BusState {
    std::mutex lock;
    std::condition_variable changed;
    bool rendering = true;   // errors go to RenderFile, not to the event queue
    bool retired = false;    // the pipeline is gone: nothing it posts counts
    bool asyncDone = false;
    bool started = false;    // the first state change has returned
    GstStateChangeReturn startResult = GST_STATE_CHANGE_FAILURE;
    bool stepDone = false;
    bool eos = false;        // end reached since the last flushing seek
    bool completed = false;  // end or error since the last run or seek
    bool aborted = false;    // an error has ended playback since the last run
    LONG completionCode = 0;
    MediaError error;        // the first error while rendering, or the one that ended playback
    std::string medium;      // the name being played, for the event stream
    std::shared_ptr<EventQueue> events;

    // What a message means, recorded with the lock held. An error while
    // playing queues EC_ERRORABORT; true when it did.
    bool RecordError(const MediaError& problem);
    void RecordEnd();
    // The first state change has settled: an error, or the preroll done.
    bool PrerollSettled() const;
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
    FrameStore& Frames() const { return *m_frames; }

private:
    struct Opening;

    GstGraph();
    ~GstGraph() override;

    std::shared_ptr<BusState> NewBusState() const;
    void TearDownPipeline();
    // RenderFile's steps, in order; each says why it failed.
    MediaError Locate(Opening& opening);
    MediaError BuildPipeline(Opening& opening);
    // Everything playbin is asked to do: its flags, the medium, the sinks.
    static void ConfigurePlaybin(const Opening& opening);
    void ListenToBus(GstElement* playbin);
    void StartAside(const Opening& opening);
    MediaError AwaitPreroll(const Opening& opening);
    // What the bus and playbin say of a preroll that has settled.
    MediaError ClassifyFailure(const Opening& opening);
    // The graph keeps why (GetFailure), the event stream hears of it, and
    // the pipeline goes.
    HRESULT Refuse(Opening& opening, const MediaError& error);
    // The graph takes the pipeline, at the start, with the rate, volume and
    // balance chosen before.
    void Commit(Opening& opening);
    void StandAtTheStart();
    bool HasVideo() const;
    bool HasAudio() const;
    bool VideoCaps(int* width, int* height, int* fpsN, int* fpsD) const;
    // The stream of the list IAMStreamSelect numbers: its group and its
    // number among playbin's sound or subtitle streams.
    bool StreamAt(long index, DWORD* group, gint* number) const;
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

    std::shared_ptr<EventQueue> m_events;  // the graph's for its whole life: its descriptor is the handle
    std::shared_ptr<BusState> m_bus;
    std::shared_ptr<FrameStore> m_frames;
    GstElement* m_playbin = nullptr;
    GstElement* m_videoSink = nullptr;  // owned by playbin
    GstElement* m_panorama = nullptr;   // owned by playbin
    GstElement* m_volumeElement = nullptr;  // owned by playbin
    std::string m_localFile;            // for the bit-rate fallback
    std::string m_subtitleUri;          // the subtitle file beside the medium, as playbin was given it
    std::string m_subtitleName;         // its name, for the track list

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
