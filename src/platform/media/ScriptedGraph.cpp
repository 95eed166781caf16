/*
 * Answers the media graph's calls from plain fields that a test sets, and writes the effects of
 * those calls back into fields the test can read. Calls that change something, and a few reads,
 * add a text line to the log, while most plain getters leave no trace. Events take a separate
 * path: QueueEvent puts them in the queue behind the event handle, GetEvent takes them out without
 * waiting, and completion and error codes are also remembered for WaitForCompletion and
 * GetFailure. The installer at the end routes graph creation here by swapping the process's graph
 * factory for its own lifetime.
 */
#include "platform/media/ScriptedGraph.h"

#include "platform/media/EventQueue.h"
#include "platform/media/GstSupport.h"
#include "platform/sys/Text.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {
// Keeps log entries short and easy to compare: %g turns 10.0 into "10" and 12.5 into "12.5", where
// std::to_string would give "10.000000". It keeps six significant digits, so values that differ
// only beyond those log alike.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
}  // namespace

ScriptedGraph::ScriptedGraph() : m_events(std::make_unique<media::EventQueue>()) {}
// Defaulted here and not in the header, because the unique_ptr member needs the complete
// EventQueue type to delete it and the header only forward-declares that type.
ScriptedGraph::~ScriptedGraph() = default;

void ScriptedGraph::QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
    // Remembered at queueing time, apart from the queue itself, so WaitForCompletion can report
    // the code whether or not GetEvent has taken the event yet.
    if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT) m_lastCompletion = code;
    // For an error abort param1 carries the HRESULT. The cause text is copied now, so a test must
    // set failureCause before it queues the event.
    if (code == EC_ERRORABORT) m_failure = {static_cast<HRESULT>(param1), failureCause};
    m_events->Push({code, param1, param2});
}

int ScriptedGraph::PendingEvents() const { return static_cast<int>(m_events->Size()); }

bool ScriptedGraph::Offers(REFIID iid) const {
    if (iid == IID_IBasicAudio) return offerAudio;
    if (iid == IID_IBasicVideo || iid == IID_IVideoWindow) return offerVideo;
    return true;
}

HRESULT ScriptedGraph::RenderFile(const wchar_t* file, const wchar_t*) {
    if (!file) return E_POINTER;
    const std::string path = MultiByteFromWide(file);
    Log("RenderFile " + path);
    const auto it = renderResults.find(path);
    const HRESULT hr = it == renderResults.end() ? S_OK : it->second;
    // A render that succeeds also clears the failure left by an earlier one or by a queued error
    // abort.
    m_failure = FAILED(hr) ? MediaError{hr, failureCause} : MediaError{};
    return hr;
}

HRESULT ScriptedGraph::GetFailure(MediaError* error) {
    if (!error) return E_POINTER;
    *error = m_failure;
    // The error is written in both cases; S_FALSE tells the caller that it holds no failure.
    return m_failure.Failed() ? S_OK : S_FALSE;
}

HRESULT ScriptedGraph::Run() {
    Log("Run");
    // The state moves only when the scripted result is a success, and S_FALSE counts as one. After
    // a scripted failure the graph stays in the state it was in.
    if (SUCCEEDED(runResult)) state = State_Running;
    return runResult;
}

HRESULT ScriptedGraph::Pause() {
    Log("Pause");
    if (SUCCEEDED(pauseResult)) state = State_Paused;
    return pauseResult;
}

HRESULT ScriptedGraph::Stop() {
    Log("Stop");
    if (SUCCEEDED(stopResult)) state = State_Stopped;
    return stopResult;
}

HRESULT ScriptedGraph::GetState(LONG msTimeout, OAFilterState* out) {
    // The timeout is logged but never waited for: state changes here are immediate.
    Log("GetState " + std::to_string(msTimeout));
    if (!out) return E_POINTER;
    *out = state;
    return S_OK;
}

HRESULT ScriptedGraph::GetEventHandle(OAEVENT* handle) {
    if (!handle) return E_POINTER;
    *handle = m_events->Descriptor();
    return *handle < 0 ? E_HANDLE : S_OK;
}

HRESULT ScriptedGraph::GetEvent(LONG* code, LONG_PTR* p1, LONG_PTR* p2, LONG msTimeout) {
    if (!code || !p1 || !p2) return E_POINTER;
    // Nothing else can queue events while the caller waits, so never block.
    media::EventQueue::Event event;
    // An empty queue returns before the log line, so a caller that polls until E_ABORT logs only
    // the events it really took. The outputs are then left untouched.
    if (!m_events->Pop(&event, 0)) return E_ABORT;
    Log("GetEvent " + std::to_string(event.code));
    *code = event.code;
    *p1 = event.param1;
    *p2 = event.param2;
    return S_OK;
}

HRESULT ScriptedGraph::WaitForCompletion(LONG msTimeout, LONG* code) {
    Log("WaitForCompletion " + std::to_string(msTimeout));
    if (!code) return E_POINTER;
    *code = 0;
    // The state is checked before the remembered code, so a stopped or paused graph answers
    // VFW_E_WRONG_STATE even if a completion was queued. A running graph without one answers
    // E_ABORT at once, whatever the timeout.
    if (state != State_Running) return VFW_E_WRONG_STATE;
    if (m_lastCompletion == 0) return E_ABORT;
    *code = m_lastCompletion;
    return S_OK;
}

HRESULT ScriptedGraph::FreeEventParams(LONG code, LONG_PTR, LONG_PTR) {
    Log("FreeEventParams " + std::to_string(code));
    return S_OK;
}

HRESULT ScriptedGraph::get_Duration(REFTIME* t) {
    if (!t) return E_POINTER;
    *t = duration;
    return S_OK;
}

HRESULT ScriptedGraph::put_CurrentPosition(REFTIME t) {
    Log("put_CurrentPosition " + Number(t));
    position = t;
    return S_OK;
}

HRESULT ScriptedGraph::get_CurrentPosition(REFTIME* t) {
    if (!t) return E_POINTER;
    *t = position;
    return S_OK;
}

// With no stop time set, the duration is read at the time of the call, so a test that changes it
// later sees the new value here.
HRESULT ScriptedGraph::get_StopTime(REFTIME* t) {
    if (!t) return E_POINTER;
    *t = stopTime < 0 ? duration : stopTime;
    return S_OK;
}

HRESULT ScriptedGraph::put_StopTime(REFTIME t) {
    Log("put_StopTime " + Number(t));
    stopTime = t;
    return S_OK;
}

HRESULT ScriptedGraph::get_PrerollTime(REFTIME* t) {
    if (!t) return E_POINTER;
    *t = 0;
    return S_OK;
}

HRESULT ScriptedGraph::put_Rate(double r) {
    Log("put_Rate " + Number(r));
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // rates. The call is already in the log by then, and the old rate stays.
    if (!(r >= 0.01)) return E_INVALIDARG;
    rate = r;
    return S_OK;
}

HRESULT ScriptedGraph::get_Rate(double* r) {
    if (!r) return E_POINTER;
    *r = rate;
    return S_OK;
}

HRESULT ScriptedGraph::put_Volume(LONG v) {
    Log("put_Volume " + std::to_string(v));
    // Both ends of the range are accepted. A refused value is still logged, but the stored volume
    // does not change.
    if (v < -10000 || v > 0) return E_INVALIDARG;
    volume = v;
    return S_OK;
}

HRESULT ScriptedGraph::get_Volume(LONG* v) {
    if (!v) return E_POINTER;
    *v = volume;
    return S_OK;
}

HRESULT ScriptedGraph::put_Balance(LONG b) {
    Log("put_Balance " + std::to_string(b));
    if (b < -10000 || b > 10000) return E_INVALIDARG;
    balance = b;
    return S_OK;
}

HRESULT ScriptedGraph::get_Balance(LONG* b) {
    if (!b) return E_POINTER;
    *b = balance;
    return S_OK;
}

HRESULT ScriptedGraph::get_AvgTimePerFrame(REFTIME* t) {
    if (!t) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    *t = avgTimePerFrame;
    return S_OK;
}

HRESULT ScriptedGraph::get_BitRate(LONG* b) {
    if (!b) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    *b = bitRate;
    return S_OK;
}

HRESULT ScriptedGraph::get_BitErrorRate(LONG* b) {
    if (!b) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    *b = 0;
    return S_OK;
}

HRESULT ScriptedGraph::get_VideoWidth(LONG* w) {
    if (!w) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    *w = videoWidth;
    return S_OK;
}

HRESULT ScriptedGraph::get_VideoHeight(LONG* h) {
    if (!h) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    *h = videoHeight;
    return S_OK;
}

// Serves the usual two calls: with a null image it only reports the size needed, then it fills a
// buffer of at least that size. For the default 352x240 that is 40 + 352 * 240 * 4 = 337960 bytes.
HRESULT ScriptedGraph::GetCurrentImage(LONG* size, LONG* image) {
    // A black picture of the video's size, in the same packed form as the real graph's.
    Log("GetCurrentImage");
    if (!size) return E_POINTER;
    if (videoReadsFail) return VFW_E_NOT_CONNECTED;
    const LONG needed = 40 + videoWidth * videoHeight * 4;
    if (!image) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) return E_INVALIDARG;
    auto* out = reinterpret_cast<unsigned char*>(image);
    // Clearing everything first makes the pixels black and also leaves the header fields not
    // written below at zero.
    std::memset(out, 0, static_cast<std::size_t>(needed));
    const std::uint32_t header[] = {40, static_cast<std::uint32_t>(videoWidth), static_cast<std::uint32_t>(videoHeight)};
    std::memcpy(out, header, sizeof header);  // little-endian host, as the DIB is
    // One plane at offset 12 and 32 bits per pixel at offset 14. Both are 16-bit fields whose high
    // bytes are already zero, so writing the low byte is enough.
    out[12] = 1;
    out[14] = 32;
    const std::uint32_t bytes = static_cast<std::uint32_t>(needed - 40);
    std::memcpy(out + 20, &bytes, 4);
    *size = needed;
    return S_OK;
}

HRESULT ScriptedGraph::put_Visible(LONG v) {
    Log("put_Visible " + std::to_string(v));
    visible = v;
    return S_OK;
}

HRESULT ScriptedGraph::get_Visible(LONG* v) {
    if (!v) return E_POINTER;
    *v = visible;
    return S_OK;
}

HRESULT ScriptedGraph::put_Owner(OAHWND h) {
    // Only null or not null is logged, since a handle's value could differ between runs and spoil
    // a comparison of logs.
    Log(h ? "put_Owner" : "put_Owner null");
    owner = h;
    return S_OK;
}

HRESULT ScriptedGraph::put_MessageDrain(OAHWND h) {
    Log(h ? "put_MessageDrain" : "put_MessageDrain null");
    drain = h;
    return S_OK;
}

HRESULT ScriptedGraph::put_WindowStyle(LONG s) {
    Log("put_WindowStyle " + std::to_string(s));
    style = s;
    return S_OK;
}

HRESULT ScriptedGraph::get_WindowStyle(LONG* s) {
    if (!s) return E_POINTER;
    *s = style;
    return S_OK;
}

HRESULT ScriptedGraph::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    Log("SetWindowPosition " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " +
        std::to_string(height));
    // Kept as edges, not as a size: left 10 and width 100 give right 110, and GetWindowPosition
    // subtracts to get 100 back.
    windowRect = {left, top, left + width, top + height};
    return S_OK;
}

HRESULT ScriptedGraph::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = windowRect.left;
    *top = windowRect.top;
    *width = windowRect.right - windowRect.left;
    *height = windowRect.bottom - windowRect.top;
    return S_OK;
}

HRESULT ScriptedGraph::Count(DWORD* count) {
    if (!count) return E_POINTER;
    *count = static_cast<DWORD>(streams.size());
    return S_OK;
}

HRESULT ScriptedGraph::Info(long index, DWORD* flags, DWORD* group, std::string* language, std::string* name) {
    if (index < 0 || index >= static_cast<long>(streams.size())) return E_INVALIDARG;
    const Stream& stream = streams[static_cast<std::size_t>(index)];
    // Every output is optional here, so a caller may pass null for what it does not need.
    if (flags) {
        *flags = AMSTREAMSELECTINFO_EXCLUSIVE | (stream.enabled ? AMSTREAMSELECTINFO_ENABLED : 0) |
                 (stream.notShown ? kStreamInfoNotShown : 0);
    }
    if (group) *group = stream.group;
    if (language) *language = stream.language;
    if (name) *name = stream.name;
    return S_OK;
}

HRESULT ScriptedGraph::Enable(long index, DWORD flags) {
    Log("Enable " + std::to_string(index) + " " + std::to_string(flags));
    if (index < 0 || index >= static_cast<long>(streams.size())) return E_INVALIDARG;
    Stream& chosen = streams[static_cast<std::size_t>(index)];
    const bool enable = (flags & AMSTREAMSELECTENABLE_ENABLE) != 0;
    if (!enable) {
        // A sound track cannot be switched off by itself, only replaced by enabling another of its
        // group. Other streams can be.
        if (chosen.group == kStreamGroupAudio) return E_INVALIDARG;
        chosen.enabled = false;
        return S_OK;
    }
    // Refused before the loop below touches the group, so the track chosen earlier stays enabled.
    if (chosen.notShown) return VFW_E_UNSUPPORTED_STREAM;
    // One stream per group: enabling a subtitle track turns off the other tracks of its group and
    // leaves the sound alone.
    for (Stream& other : streams)
        if (other.group == chosen.group) other.enabled = false;
    chosen.enabled = true;
    return S_OK;
}

ScriptedGraphInstaller::ScriptedGraphInstaller(std::function<void(ScriptedGraph&)> configure)
    : m_graphs(std::make_shared<std::vector<CComPtr<ScriptedGraph>>>()) {
    // The factory captures the shared list and not the installer, so it holds no pointer to an
    // object that may be gone.
    auto graphs = m_graphs;
    m_previous = SetFilterGraphFactory([graphs, configure](REFIID iid, void** ppv) -> HRESULT {
        CComPtr<ScriptedGraph> graph;
        // Attach takes over the reference the new object starts with, without adding another.
        graph.Attach(new ScriptedGraph());
        // Runs before QueryInterface, so settings such as offerAudio already apply to the first
        // interface asked for.
        if (configure) configure(*graph);
        graphs->push_back(graph);
        return graph->QueryInterface(iid, ppv);
    });
}

// Puts back the factory that was active at construction, so nested installers must be destroyed in
// the reverse order of their making.
ScriptedGraphInstaller::~ScriptedGraphInstaller() { SetFilterGraphFactory(std::move(m_previous)); }

}  // namespace platform
