// Lifetime, rendering, bus messages and events of the real graph.
#include "platform/media/GstGraph.h"

#include "platform/media/AudioSinkBin.h"
#include "platform/media/DecodeBounds.h"
#include "platform/media/EventQueue.h"
#include "platform/media/FrameStore.h"
#include "platform/media/GstSupport.h"
#include "platform/media/LinkBeforePush.h"
#include "platform/media/MediaLocation.h"
#include "platform/media/PipelineLife.h"
#include "platform/media/ResponsiveWait.h"
#include "platform/media/SubtitleFiles.h"
#include "platform/media/SubtitleSink.h"
#include "platform/media/VideoSinkBin.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"
#include "platform/sys/Text.h"

#include <chrono>
#include <string>

namespace platform::media {

namespace {
// Bounds on waits the product would make forever.
constexpr long kRenderFileMs = 5000;
constexpr long kRenderNetworkMs = 15000;
// Stands in for a negative, endless timeout in GetEvent and WaitForCompletion.
constexpr long kCompletionInfiniteMs = 2000;
// Typed as GstClockTime so that the product with GST_MSECOND is worked out in 64 bits: 2000 ms is
// 2,000,000,000 ns.
constexpr GstClockTime kPrerollAfterSeekMs = 2000;
constexpr auto kShutdownBound = std::chrono::milliseconds(3000);

// One change of what the bus records, made under its lock; the waiters on
// the user-interface thread wake after it.
template <class Change>
void UpdateBus(BusState& bus, Change change) {
    {
        std::lock_guard lock(bus.lock);
        change(bus);
    }
    bus.changed.notify_all();
}

// GStreamer's words for an error or a warning, logged with its debug detail.
MediaError ReadProblem(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    const bool isError = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
    if (isError) gst_message_parse_error(message, &error, &debug);
    else gst_message_parse_warning(message, &error, &debug);
    LogGstMessage(isError ? "error" : "warning", error, debug);
    MediaError problem{error ? HresultFromGstError(error->domain, error->code) : VFW_E_CANNOT_RENDER,
                       error && error->message ? error->message : ""};
    g_clear_error(&error);
    g_free(debug);
    return problem;
}

void OnError(BusState& bus, GstMessage* message) {
    const MediaError error = ReadProblem(message);
    std::string abortedMedium;
    UpdateBus(bus, [&](BusState& b) {
        if (b.RecordError(error)) abortedMedium = b.medium;
    });
    if (!abortedMedium.empty())
        platform::PostEventF("playback-failed", "%s: %s", abortedMedium.c_str(), error.cause.c_str());
}

// autoaudiosink tries outputs in turn and reports each that fails to open;
// it goes on with the next, so these are not the medium's problems.
bool FromAudioOutputProbe(GstMessage* message) {
    gchar* path = gst_object_get_path_string(GST_MESSAGE_SRC(message));
    const bool probing = path && g_strrstr(path, "-actual-sink-");
    g_free(path);
    return probing;
}

void OnWarning(GstMessage* message) {
    if (!FromAudioOutputProbe(message)) ReadProblem(message);
}

GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto& bus = **static_cast<std::shared_ptr<BusState>*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        OnError(bus, message);
        break;
    case GST_MESSAGE_WARNING:
        OnWarning(message);
        break;
    case GST_MESSAGE_EOS:
        UpdateBus(bus, [](BusState& b) { b.RecordEnd(); });
        break;
    case GST_MESSAGE_ASYNC_DONE:
        UpdateBus(bus, [](BusState& b) { b.asyncDone = true; });
        break;
    case GST_MESSAGE_STEP_DONE:
        UpdateBus(bus, [](BusState& b) { b.stepDone = true; });
        break;
    default:
        break;
    }
    // Everything is handled here; nothing piles up on the bus. A handler that
    // drops a message owns it: each message holds its source element, so one
    // left alive keeps the whole pipeline (threads, descriptors) alive.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// GStreamer calls this when the handler is replaced or the bus goes; it frees the shared pointer
// allocated in RenderFile.
void ForgetBusState(gpointer data) { delete static_cast<std::shared_ptr<BusState>*>(data); }

// An element made and never put into a pipeline.
void DiscardFloating(GstElement* element) {
    if (element) gst_object_unref(gst_object_ref_sink(element));
}

}  // namespace

bool BusState::RecordError(const MediaError& problem) {
    if (retired) return false;
    if (rendering) {
        if (!error.Failed()) error = problem;
        return false;
    }
    // The first error ends playback; those that follow it (the elements
    // behind the one that failed) add nothing the user could act on.
    if (aborted) return false;
    aborted = true;
    error = problem;
    completed = true;
    completionCode = EC_ERRORABORT;
    events->Push({EC_ERRORABORT, problem.hr, 0});
    return true;
}

void BusState::RecordEnd() {
    if (retired) return;
    eos = true;
    completed = true;
    completionCode = EC_COMPLETE;
    events->Push({EC_COMPLETE, 0, 0});
}

bool BusState::PrerollSettled() const {
    return error.Failed() || (started && (startResult != GST_STATE_CHANGE_ASYNC || asyncDone));
}

// A medium being opened: what each step of RenderFile leaves for the next.
// Until Commit the pipeline is the opening's own (one reference).
struct GstGraph::Opening {
    std::string name;
    MediaLocation where;
    GstElement* playbin = nullptr;
    GstElement* videoSink = nullptr;  // owned by playbin
    GstElement* textSink = nullptr;   // owned by playbin
    AudioSinkBin audio;               // owned by playbin
    std::string subtitleFile;         // beside the medium; empty for none
};

// QueryInterface takes the caller's reference and Release gives up the creator's, so an
// unsupported iid leaves no graph behind.
HRESULT GstGraph::Create(REFIID iid, void** ppv) {
    EnsureGstInitialised();
    auto* graph = new GstGraph();
    const HRESULT hr = graph->QueryInterface(iid, ppv);
    graph->Release();
    return hr;
}

GstGraph::GstGraph()
    : m_events(std::make_shared<EventQueue>()), m_bus(NewBusState()), m_frames(std::make_shared<FrameStore>()) {}

GstGraph::~GstGraph() {
    TearDownPipeline();
    delete m_widget.data();
}

std::shared_ptr<BusState> GstGraph::NewBusState() const {
    auto state = std::make_shared<BusState>();
    state->events = m_events;
    return state;
}

void GstGraph::TearDownPipeline() {
    // A pipeline given up on may still post; what it says is no longer news.
    UpdateBus(*m_bus, [](BusState& b) { b.retired = true; });
    if (!m_playbin) return;
    GstElement* pipeline = std::exchange(m_playbin, nullptr);
    m_videoSink = nullptr;
    m_panorama = nullptr;
    m_volumeElement = nullptr;
    ShutDownPipeline(pipeline, kShutdownBound);
    m_frames->Clear();
}

// True as soon as done holds, at once if it already does, and false after ms. The predicate runs
// with the bus lock held, so it must not take that lock itself.
bool GstGraph::WaitBus(long ms, const std::function<bool(BusState&)>& done) {
    std::unique_lock lock(m_bus->lock);
    return m_bus->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done(*m_bus); });
}

HRESULT GstGraph::RenderFile(const wchar_t* file, const wchar_t*) {
    if (!file || !*file) return E_POINTER;
    TearDownPipeline();
    m_events->Clear();
    m_bus = NewBusState();
    // The steps in order; the first that fails ends the opening, with why.
    Opening opening;
    opening.name = MultiByteFromWide(file);
    MediaError error = Locate(opening);
    if (!error.Failed()) error = BuildPipeline(opening);
    if (!error.Failed()) {
        StartAside(opening);
        error = AwaitPreroll(opening);
    }
    if (!error.Failed()) error = ClassifyFailure(opening);
    if (error.Failed()) return Refuse(opening, error);
    Commit(opening);
    return S_OK;
}

MediaError GstGraph::Locate(Opening& opening) {
    opening.where = LocateMedium(opening.name);
    if (FAILED(opening.where.refusal)) return {opening.where.refusal, opening.where.why};
    // Only a local medium has a folder to look in: nothing is fetched.
    if (!opening.where.localPath.empty()) opening.subtitleFile = FindSubtitleFile(opening.where.localPath, UserLanguage());
    if (!opening.subtitleFile.empty()) LOG_DEBUG("media", "subtitles from \"%s\"", opening.subtitleFile.c_str());
    platform::MarkStartup("opening the medium");
    return {};
}

MediaError GstGraph::BuildPipeline(Opening& opening) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* videoSink = MakeVideoSinkBin(m_frames);
    GstElement* textSink = MakeSubtitleSink(m_frames->Subtitles());
    AudioSinkBin audio = MakeAudioSinkBin();
    if (!playbin || !videoSink || !textSink || !audio.bin) {
        DiscardFloating(playbin);
        DiscardFloating(videoSink);
        DiscardFloating(textSink);
        DiscardFloating(audio.bin);
        return {VFW_E_CANNOT_RENDER, "missing element (a GStreamer plug-in is not installed)"};
    }
    opening.playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
    opening.videoSink = videoSink;
    opening.textSink = textSink;
    opening.audio = audio;
    TrackPipeline(opening.playbin);
    ConfigurePlaybin(opening);
    ListenToBus(opening.playbin);
    return {};
}

void GstGraph::ConfigurePlaybin(const Opening& opening) {
    GstElement* playbin = opening.playbin;
    // Volume is the audio sink bin's own element (see AudioSinkBin.h). The
    // video sink bin converts and scales in one pass, so playbin adds no
    // converter of its own in front of it, nor a colour balance nobody sets.
    // With native video playbin renders no subtitles either: the text goes
    // to our own sink and the overlay draws it (SubtitleSink.h).
    constexpr guint kSoftVolumeFlag = 0x10;
    constexpr guint kNativeVideoFlag = 0x40;
    constexpr guint kSoftColourBalanceFlag = 0x400;
    guint flags = 0;
    g_object_get(playbin, "flags", &flags, nullptr);
    g_object_set(playbin, "flags", (flags & ~(kSoftVolumeFlag | kSoftColourBalanceFlag)) | kNativeVideoFlag, nullptr);
    g_object_set(playbin, "uri", opening.where.uri.c_str(), "video-sink", opening.videoSink, "audio-sink",
                 opening.audio.bin, "text-sink", opening.textSink, nullptr);
    if (!opening.subtitleFile.empty())
        g_object_set(playbin, "suburi", FileUriFromPath(opening.subtitleFile).c_str(), nullptr);
    GuardEarlyPushes(playbin);
    BoundDecodedPictures(playbin);
}

void GstGraph::ListenToBus(GstElement* playbin) {
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, OnBusMessage, new std::shared_ptr<BusState>(m_bus), ForgetBusState);
    gst_object_unref(bus);
}

void GstGraph::StartAside(const Opening& opening) {
    // The first state change opens the source and the sinks; one of them can
    // block inside it (an audio output that hangs when descriptors run out),
    // so it runs aside and is waited for like the preroll that follows.
    auto* playbin = GST_ELEMENT(gst_object_ref(opening.playbin));
    RunAside("start", [playbin, bus = m_bus] {
        const GstStateChangeReturn result = gst_element_set_state(playbin, GST_STATE_PAUSED);
        // The sinks are open and the type is being found in threads of
        // their own: the decoders can load aside now (see GstSupport.cpp).
        LoadDecodersInBackground();
        UpdateBus(*bus, [result](BusState& b) {
            b.started = true;
            b.startResult = result;
        });
        gst_object_unref(playbin);
    });
}

MediaError GstGraph::AwaitPreroll(const Opening& opening) {
    const long bound = opening.where.network ? kRenderNetworkMs : kRenderFileMs;
    LOG_DEBUG("media", "waiting up to %ld ms for \"%s\" (Esc cancels)", bound, opening.name.c_str());
    platform::PostEvent("opening", opening.name);
    const WaitEnd end = WaitWhilePainting(std::chrono::milliseconds(bound), [this](std::chrono::milliseconds slice) {
        return WaitBus(static_cast<long>(slice.count()), [](BusState& b) { return b.PrerollSettled(); });
    });
    if (end == WaitEnd::TimedOut) return {VFW_E_TIMEOUT, "timeout: nothing came within " + std::to_string(bound) + " ms"};
    if (end == WaitEnd::Cancelled) return {E_ABORT, "cancelled with Esc while waiting"};
    return {};
}

MediaError GstGraph::ClassifyFailure(const Opening& opening) {
    {
        std::lock_guard lock(m_bus->lock);
        if (m_bus->error.Failed()) return m_bus->error;
        if (m_bus->started && m_bus->startResult == GST_STATE_CHANGE_FAILURE)
            return {VFW_E_CANNOT_RENDER, "the pipeline refused to start"};
    }
    gint videoCount = 0, audioCount = 0;
    g_object_get(opening.playbin, "n-video", &videoCount, "n-audio", &audioCount, nullptr);
    if (videoCount == 0 && audioCount == 0) return {VFW_E_UNSUPPORTED_STREAM, "no streams: neither sound nor pictures"};
    return {};
}

HRESULT GstGraph::Refuse(Opening& opening, const MediaError& error) {
    LOG_DEBUG("media", "cannot open \"%s\" (0x%08x): %s", opening.name.c_str(), static_cast<unsigned>(error.hr),
              error.cause.c_str());
    platform::PostEventF("open-failed", "%s: %s", opening.name.c_str(), error.cause.c_str());
    UpdateBus(*m_bus, [&](BusState& b) {
        b.error = error;
        b.retired = true;
    });
    if (GstElement* playbin = std::exchange(opening.playbin, nullptr)) {
        ShutDownPipeline(playbin, kShutdownBound);
        m_frames->Clear();
    }
    return error.hr;
}

void GstGraph::Commit(Opening& opening) {
    UpdateBus(*m_bus, [&](BusState& b) {
        b.rendering = false;
        b.medium = opening.name;
    });
    m_playbin = std::exchange(opening.playbin, nullptr);
    m_videoSink = opening.videoSink;
    m_panorama = opening.audio.panorama;
    m_volumeElement = opening.audio.volume;
    m_localFile = opening.where.localPath;
    m_subtitleUri = opening.subtitleFile.empty() ? std::string() : FileUriFromPath(opening.subtitleFile);
    m_subtitleName = opening.subtitleFile.substr(opening.subtitleFile.rfind('/') + 1);
    m_state = State_Stopped;
    m_stepping = false;
    m_stopTime = -1;
    m_segmentStop = -1;
    m_endValue = -1;
    m_lastPosition = 0;
    m_duration = 0;
    QueryDuration();
    StandAtTheStart();
    ApplyVolume();
    ApplyBalance();
    LOG_DEBUG("media", "opened \"%s\" (%d pipelines alive)", opening.name.c_str(), LivePipelines());
    platform::PostEvent("opened", opening.name);
    platform::MarkStartup("medium opened");
}

void GstGraph::StandAtTheStart() {
    // A freshly opened medium stands at 0; see m_startOffset. The seek also
    // applies a rate chosen before rendering.
    gint64 start = 0;
    m_startOffset = 0;
    m_seekTarget = -1;
    if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &start) && start > GST_MSECOND)
        m_startOffset = SecondsFromClock(start);
    if (m_rate != 1.0 || m_startOffset > 0) {
        if (SUCCEEDED(Seek(0))) gst_element_get_state(m_playbin, nullptr, nullptr, kPrerollAfterSeekMs * GST_MSECOND);
    }
}

HRESULT GstGraph::GetFailure(MediaError* error) {
    if (!error) return E_POINTER;
    std::lock_guard lock(m_bus->lock);
    *error = m_bus->error;
    return error->Failed() ? S_OK : S_FALSE;
}

HRESULT GstGraph::GetEventHandle(OAEVENT* handle) {
    if (!handle) return E_POINTER;
    const int fd = m_events->Descriptor();
    if (fd < 0) return E_HANDLE;
    *handle = fd;
    return S_OK;
}

HRESULT GstGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
    if (!eventCode || !param1 || !param2) return E_POINTER;
    EventQueue::Event event;
    if (!m_events->Pop(&event, msTimeout < 0 ? kCompletionInfiniteMs : msTimeout)) return E_ABORT;
    *eventCode = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT GstGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) {
    // Parameters are plain numbers; nothing to free.
    return S_OK;
}

// Waits until playback has ended or failed, and reports which through the event code. It needs a
// running medium. If the time runs out it returns E_ABORT with the code at 0, and the completion
// event itself stays in the queue for GetEvent.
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
