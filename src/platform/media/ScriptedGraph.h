// A stand-in for the media graph whose behaviour tests program: what each
// call returns, what the medium looks like, which events arrive. It keeps a
// log of the calls made on it, so state-machine tests can check the order of
// graph operations. No GStreamer: nothing plays.
#pragma once

#include "platform/media/DShow.h"
#include "platform/media/GraphObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace media {
class EventQueue;
}

class ScriptedGraph final : public media::GraphObject {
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
    // What GetFailure tells, with the code, of a RenderFile that failed or of
    // an EC_ERRORABORT queued.
    std::string failureCause = "the scripted medium failed";
    // The sound and subtitle tracks IAMStreamSelect lists, in its order.
    struct Stream {
        DWORD group = kStreamGroupAudio;
        std::string language;
        std::string name;
        bool enabled = false;
        bool notShown = false;  // picture subtitles
    };
    std::vector<Stream> streams;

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

    POMREL_GRAPH_FACES

private:
    ~ScriptedGraph() override;
    bool Offers(REFIID iid) const override;
    void Log(std::string entry) { log.push_back(std::move(entry)); }

    std::unique_ptr<media::EventQueue> m_events;
    LONG m_lastCompletion = 0;
    MediaError m_failure;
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
