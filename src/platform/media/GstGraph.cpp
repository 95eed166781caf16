// Lifetime, interface queries, rendering and events of the real graph.
#include "platform/media/GstGraph.h"

#include "platform/media/AudioSinkBin.h"
#include "platform/media/EventQueue.h"
#include "platform/media/FrameStore.h"
#include "platform/media/GstSupport.h"
#include "platform/media/LinkBeforePush.h"
#include "platform/media/MediaLocation.h"
#include "platform/media/PipelineLife.h"
#include "platform/media/ResponsiveWait.h"
#include "platform/media/VideoSinkBin.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"
#include "platform/sys/Text.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace platform::media {

namespace {
// Bounds on waits the product would make forever.
constexpr long kRenderFileMs = 5000;
constexpr long kRenderNetworkMs = 15000;
constexpr long kCompletionInfiniteMs = 2000;
constexpr GstClockTime kPrerollAfterSeekMs = 2000;
constexpr auto kShutdownBound = std::chrono::milliseconds(3000);

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto& bus = **static_cast<std::shared_ptr<BusState>*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        LogGstMessage("error", error, debug);
        {
            std::lock_guard lock(bus.lock);
            const HRESULT hr = HresultFromGstError(error->domain, error->code);
            if (bus.rendering) {
                if (bus.error == S_OK) {
                    bus.error = hr;
                    bus.errorText = error->message ? error->message : "";
                }
            } else {
                bus.completed = true;
                bus.completionCode = EC_ERRORABORT;
                bus.events->Push({EC_ERRORABORT, hr, 0});
            }
        }
        bus.changed.notify_all();
        g_clear_error(&error);
        g_free(debug);
        break;
    }
    case GST_MESSAGE_WARNING: {
        // autoaudiosink tries outputs in turn and reports each that fails to
        // open; it goes on with the next, so these are not the medium's problems.
        gchar* path = gst_object_get_path_string(GST_MESSAGE_SRC(message));
        const bool probing = path && g_strrstr(path, "-actual-sink-");
        g_free(path);
        if (probing) break;
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_warning(message, &error, &debug);
        LogGstMessage("warning", error, debug);
        g_clear_error(&error);
        g_free(debug);
        break;
    }
    case GST_MESSAGE_EOS: {
        {
            std::lock_guard lock(bus.lock);
            bus.eos = true;
            bus.completed = true;
            bus.completionCode = EC_COMPLETE;
            bus.events->Push({EC_COMPLETE, 0, 0});
        }
        bus.changed.notify_all();
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        {
            std::lock_guard lock(bus.lock);
            bus.asyncDone = true;
        }
        bus.changed.notify_all();
        break;
    }
    case GST_MESSAGE_STEP_DONE: {
        {
            std::lock_guard lock(bus.lock);
            bus.stepDone = true;
        }
        bus.changed.notify_all();
        break;
    }
    default:
        break;
    }
    // Everything is handled here; nothing piles up on the bus. A handler that
    // drops a message owns it: each message holds its source element, so one
    // left alive keeps the whole pipeline (threads, descriptors) alive.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void ForgetBusState(gpointer data) { delete static_cast<std::shared_ptr<BusState>*>(data); }

}  // namespace

HRESULT GstGraph::Create(REFIID iid, void** ppv) {
    EnsureGstInitialised();
    auto* graph = new GstGraph();
    const HRESULT hr = graph->QueryInterface(iid, ppv);
    graph->Release();
    return hr;
}

GstGraph::GstGraph() : m_bus(std::make_shared<BusState>()), m_frames(std::make_shared<FrameStore>()) {
    m_bus->events = std::make_shared<EventQueue>();
}

GstGraph::~GstGraph() {
    TearDownPipeline();
    delete m_widget.data();
}

void GstGraph::TearDownPipeline() {
    if (!m_playbin) return;
    GstElement* pipeline = std::exchange(m_playbin, nullptr);
    m_videoSink = nullptr;
    m_panorama = nullptr;
    m_volumeElement = nullptr;
    ShutDownPipeline(pipeline, kShutdownBound);
    m_frames->Clear();
}

bool GstGraph::WaitBus(long ms, const std::function<bool(BusState&)>& done) {
    std::unique_lock lock(m_bus->lock);
    return m_bus->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(*m_bus); });
}

HRESULT GstGraph::RenderFile(const wchar_t* file, const wchar_t* playList) {
    if (!file || !*file) return E_POINTER;
    TearDownPipeline();
    m_bus->events->Clear();

    const std::string name = MultiByteFromWide(file);
    const MediaLocation where = LocateMedium(name);
    if (FAILED(where.refusal)) {
        LOG_WARNING("media", "cannot open \"%s\": %s", name.c_str(), where.why.c_str());
        platform::PostEventF("open-failed", "%s: %s", name.c_str(), where.why.c_str());
        return where.refusal;
    }
    m_localFile = where.localPath;
    platform::MarkStartup("opening the medium");

    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* videoSink = MakeVideoSinkBin(m_frames);
    AudioSinkBin audio = MakeAudioSinkBin();
    if (!playbin || !videoSink || !audio.bin) {
        LOG_ERROR("media", "cannot open \"%s\": missing element (a GStreamer plug-in is not installed)", name.c_str());
        platform::PostEventF("open-failed", "%s: missing element", name.c_str());
        if (playbin) gst_object_unref(gst_object_ref_sink(playbin));
        if (videoSink) gst_object_unref(gst_object_ref_sink(videoSink));
        if (audio.bin) gst_object_unref(gst_object_ref_sink(audio.bin));
        return VFW_E_CANNOT_RENDER;
    }
    gst_object_ref_sink(playbin);
    TrackPipeline(playbin);
    // Volume is the audio sink bin's own element (see AudioSinkBin.h). The
    // video sink bin converts and scales in one pass, so playbin adds no
    // converter of its own in front of it, nor a colour balance nobody sets.
    constexpr guint kSoftVolumeFlag = 0x10;
    constexpr guint kNativeVideoFlag = 0x40;
    constexpr guint kSoftColourBalanceFlag = 0x400;
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    g_object_set(playbin, "flags", (flags & ~(kSoftVolumeFlag | kSoftColourBalanceFlag)) | kNativeVideoFlag, nullptr);
    g_object_set(playbin, "uri", where.uri.c_str(), "video-sink", videoSink, "audio-sink", audio.bin, nullptr);
    GuardEarlyPushes(playbin);

    {
        std::lock_guard lock(m_bus->lock);
        m_bus->rendering = true;
        m_bus->asyncDone = false;
        m_bus->eos = false;
        m_bus->completed = false;
        m_bus->error = S_OK;
        m_bus->errorText.clear();
    }
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, OnBusMessage, new std::shared_ptr<BusState>(m_bus), ForgetBusState);
    gst_object_unref(bus);

    // The first state change opens the source and the sinks; one of them can
    // block inside it (an audio output that hangs when descriptors run out),
    // so it runs aside and is waited for like the preroll that follows.
    {
        std::lock_guard lock(m_bus->lock);
        m_bus->started = false;
    }
    gst_object_ref(playbin);
    RunAside("start", [playbin, bus = m_bus] {
        const GstStateChangeReturn result = gst_element_set_state(playbin, GST_STATE_PAUSED);
        // The sinks are open and the type is being found in threads of
        // their own: the decoders can load aside now (see GstSupport.cpp).
        LoadDecodersInBackground();
        {
            std::lock_guard lock(bus->lock);
            bus->started = true;
            bus->startResult = result;
        }
        bus->changed.notify_all();
        gst_object_unref(playbin);
    });
    HRESULT hr = S_OK;
    std::string cause;
    const long bound = where.network ? kRenderNetworkMs : kRenderFileMs;
    LOG_DEBUG("media", "waiting up to %ld ms for \"%s\" (Esc cancels)", bound, name.c_str());
    const WaitEnd end = WaitWhilePainting(std::chrono::milliseconds(bound), [this](std::chrono::milliseconds slice) {
        return WaitBus(static_cast<long>(slice.count()), [](BusState& b) {
            return FAILED(b.error) || (b.started && (b.startResult != GST_STATE_CHANGE_ASYNC || b.asyncDone));
        });
    });
    GstStateChangeReturn ret = GST_STATE_CHANGE_ASYNC;
    {
        std::lock_guard lock(m_bus->lock);
        if (m_bus->started) ret = m_bus->startResult;
    }
    if (end == WaitEnd::TimedOut) {
        hr = VFW_E_TIMEOUT;
        cause = "timeout: nothing came within " + std::to_string(bound) + " ms";
    } else if (end == WaitEnd::Cancelled) {
        hr = E_ABORT;
        cause = "cancelled with Esc while waiting";
    }
    if (SUCCEEDED(hr)) {
        std::lock_guard lock(m_bus->lock);
        if (FAILED(m_bus->error)) {
            hr = m_bus->error;
            cause = m_bus->errorText;
        } else if (ret == GST_STATE_CHANGE_FAILURE) {
            hr = VFW_E_CANNOT_RENDER;
            cause = "the pipeline refused to start";
        }
    }
    if (SUCCEEDED(hr)) {
        gint videoCount = 0, audioCount = 0;
        g_object_get(playbin, "n-video", &videoCount, "n-audio", &audioCount, nullptr);
        if (videoCount == 0 && audioCount == 0) {
            hr = VFW_E_UNSUPPORTED_STREAM;
            cause = "no streams: neither sound nor pictures";
        }
    }
    if (FAILED(hr)) LOG_WARNING("media", "cannot open \"%s\": %s", name.c_str(), cause.c_str());
    if (FAILED(hr)) {
        platform::PostEventF("open-failed", "%s: %s", name.c_str(), cause.c_str());
        ShutDownPipeline(playbin, kShutdownBound);
        m_frames->Clear();
        return hr;
    }

    {
        std::lock_guard lock(m_bus->lock);
        m_bus->rendering = false;
    }
    m_playbin = playbin;
    m_videoSink = videoSink;
    m_panorama = audio.panorama;
    m_volumeElement = audio.volume;
    m_state = State_Stopped;
    m_stepping = false;
    m_stopTime = -1;
    m_segmentStop = -1;
    m_endValue = -1;
    m_lastPosition = 0;
    m_duration = 0;
    QueryDuration();
    // A freshly opened medium stands at 0; see m_startOffset. The seek also
    // applies a rate chosen before rendering.
    gint64 start = 0;
    m_startOffset = 0;
    m_seekTarget = -1;
    if (gst_element_query_position(playbin, GST_FORMAT_TIME, &start) && start > GST_MSECOND)
        m_startOffset = SecondsFromClock(start);
    if (m_rate != 1.0 || m_startOffset > 0) {
        if (SUCCEEDED(Seek(0)))
            gst_element_get_state(playbin, nullptr, nullptr, kPrerollAfterSeekMs * GST_MSECOND);
    }
    ApplyVolume();
    ApplyBalance();
    LOG_DEBUG("media", "opened \"%s\" (%d pipelines alive)", name.c_str(), LivePipelines());
    platform::PostEvent("opened", name);
    platform::MarkStartup("medium opened");
    return S_OK;
}

HRESULT GstGraph::GetEventHandle(OAEVENT* handle) {
    if (!handle) return E_POINTER;
    const int fd = m_bus->events->Descriptor();
    if (fd < 0) return E_HANDLE;
    *handle = fd;
    return S_OK;
}

HRESULT GstGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    if (!eventCode || !param1 || !param2) return E_POINTER;
    EventQueue::Event event;
    if (!m_bus->events->Pop(&event, msTimeout < 0 ? kCompletionInfiniteMs : msTimeout)) return E_ABORT;
    *eventCode = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT GstGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) {
    // Parameters are plain numbers; nothing to free.
    return S_OK;
}

HRESULT GstGraph::WaitForCompletion(LONG msTimeout, LONG* eventCode) {
    if (!eventCode) return E_POINTER;
    *eventCode = 0;
    if (!m_playbin || m_state != State_Running) return VFW_E_WRONG_STATE;
    const long bound = msTimeout < 0 ? kCompletionInfiniteMs : msTimeout;
    if (!WaitBus(bound, [](BusState& b) { return b.completed; })) return E_ABORT;
    std::lock_guard lock(m_bus->lock);
    *eventCode = m_bus->completionCode;
    return S_OK;
}

}  // namespace platform::media
