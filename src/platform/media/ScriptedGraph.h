// A stand-in for the media graph whose behaviour tests program: what each
// call returns, what the medium looks like, which events arrive. It keeps a
// log of the calls made on it, so state-machine tests can check the order of
// graph operations. No GStreamer: nothing plays.
#pragma once

#include "platform/media/DShow.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace media {
class EventQueue;
}

class ScriptedGraph final : public IGraphBuilder,
                            public IMediaControl,
                            public IMediaEvent,
                            public IMediaPosition,
                            public IBasicAudio,
                            public IBasicVideo,
                            public IVideoWindow,
                            private RefCounted {
public:
    ScriptedGraph();

    // --- the script (set before or between the product's calls) ---
    std::map<std::string, HRESULT> renderResults;  // by path as given; missing paths render
    HRESULT runResult = S_OK;
    HRESULT pauseResult = S_OK;
    HRESULT stopResult = S_OK;
    bool offerAudio = true;  // QueryInterface(IID_IBasicAudio)
    bool offerVideo = true;  // QueryInterface(IID_IBasicVideo / IID_IVideoWindow)
    bool videoReadsFail = false;  // interfaces offered, but width/height reads fail
    LONG videoWidth = 352;
    LONG videoHeight = 240;
    double duration = 10.0;
    double position = 0.0;
    double avgTimePerFrame = 1001.0 / 30000;
    LONG bitRate = 1150000;

    // --- what the calls left behind ---
    OAFilterState state = State_Stopped;
    double stopTime = -1;  // negative: the duration
    double rate = 1.0;
    LONG volume = 0;
    LONG balance = 0;
    LONG visible = 0;
    OAHWND owner = nullptr;
    OAHWND drain = nullptr;
    LONG style = 0;
    RECT windowRect{};
    std::vector<std::string> log;

    // Makes the event handle readable until the product takes the event.
    void QueueEvent(LONG code, LONG_PTR param1 = 0, LONG_PTR param2 = 0);
    // Events queued and not yet taken.
    int PendingEvents() const;

    HRESULT QueryInterface(REFIID iid, void** ppv) override;
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT RenderFile(const wchar_t* file, const wchar_t* playList) override;

    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;

    HRESULT GetEventHandle(OAEVENT* handle) override;
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
    HRESULT WaitForCompletion(LONG msTimeout, LONG* eventCode) override;
    HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;

    HRESULT get_Duration(REFTIME* length) override;
    HRESULT put_CurrentPosition(REFTIME time) override;
    HRESULT get_CurrentPosition(REFTIME* time) override;
    HRESULT get_StopTime(REFTIME* time) override;
    HRESULT put_StopTime(REFTIME time) override;
    HRESULT get_PrerollTime(REFTIME* time) override;
    HRESULT put_Rate(double rate) override;
    HRESULT get_Rate(double* rate) override;

    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG* balance) override;

    HRESULT get_AvgTimePerFrame(REFTIME* time) override;
    HRESULT get_BitRate(LONG* bitRate) override;
    HRESULT get_BitErrorRate(LONG* bitErrorRate) override;
    HRESULT get_VideoWidth(LONG* width) override;
    HRESULT get_VideoHeight(LONG* height) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;

    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG* style) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;

private:
    ~ScriptedGraph() override;
    void Log(std::string entry) { log.push_back(std::move(entry)); }

    std::unique_ptr<media::EventQueue> m_events;
    LONG m_lastCompletion = 0;
};

// While alive, CoCreateInstance(CLSID_FilterGraph) makes ScriptedGraphs; each
// is passed to `configure` first and kept (with a reference) in Graphs().
// The previous factory comes back on destruction.
class ScriptedGraphInstaller {
public:
    explicit ScriptedGraphInstaller(std::function<void(ScriptedGraph&)> configure = {});
    ~ScriptedGraphInstaller();
    ScriptedGraphInstaller(const ScriptedGraphInstaller&) = delete;
    ScriptedGraphInstaller& operator=(const ScriptedGraphInstaller&) = delete;

    const std::vector<CComPtr<ScriptedGraph>>& Graphs() const { return *m_graphs; }
    // The graph made last, or null.
    ScriptedGraph* Last() const { return m_graphs->empty() ? nullptr : m_graphs->back().p(); }

private:
    std::shared_ptr<std::vector<CComPtr<ScriptedGraph>>> m_graphs;
    GraphFactory m_previous;
};

}  // namespace platform
