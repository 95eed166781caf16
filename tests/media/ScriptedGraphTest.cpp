// The scripted stand-in behaves as its users will rely on: made by
// CoCreateInstance while installed, events on a real descriptor, a call log.
#include "MediaTestSupport.h"

#include "platform/media/MediaHooks.h"
#include "platform/media/ScriptedGraph.h"

#include <poll.h>

using namespace media_test;

namespace {

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A timeout of 0 makes poll report the present state without waiting; 1 is the number of
    // descriptors ready.
    return poll(&p, 1, 0) == 1;
}

TEST(ScriptedGraph, ReplacesTheRealGraphWhileInstalled) {
    {
        // The callback scripts the graph: video is switched off and one path is given a failure,
        // while a path without an entry renders with S_OK.
        platform::ScriptedGraphInstaller installer([](platform::ScriptedGraph& g) {
            g.offerVideo = false;
            g.renderResults["/bad.mpg"] = VFW_E_UNSUPPORTED_STREAM;
        });
        // Declared after the installer, so it is destroyed first and the scripted graph is
        // released while the installer still exists.
        CComPtr<IGraphBuilder> graph;
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph)),
                  S_OK);
        ASSERT_EQ(installer.Graphs().size(), 1u);
        EXPECT_EQ(graph->RenderFile(L"/bad.mpg", nullptr), VFW_E_UNSUPPORTED_STREAM);
        EXPECT_EQ(graph->RenderFile(L"/good.mpg", nullptr), S_OK);
        // offerVideo = false withdraws the window and the picture interface together, but leaves
        // audio on offer.
        EXPECT_FALSE(Query<IVideoWindow>(graph, IID_IVideoWindow));
        EXPECT_FALSE(Query<IBasicVideo>(graph, IID_IBasicVideo));
        EXPECT_TRUE(Query<IBasicAudio>(graph, IID_IBasicAudio));
        EXPECT_EQ(platform::media::VideoWidgetOf(graph), nullptr);
        // The refused file is logged like the accepted one, and the interface queries in between
        // leave no entry.
        EXPECT_EQ(installer.Last()->log, (std::vector<std::string>{"RenderFile /bad.mpg", "RenderFile /good.mpg"}));
    }
    // Uninstalled: the real graph again, which offers every face.
    CComPtr<IGraphBuilder> real;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&real)),
              S_OK);
    EXPECT_TRUE(Query<IVideoWindow>(real, IID_IVideoWindow));
    CComPtr<IUnknown> other;
    // An interface id is passed where a class id belongs, which gives a class nobody registered:
    // the call must fail instead of handing out a graph.
    EXPECT_EQ(CoCreateInstance(IID_IMediaControl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&other)),
              REGDB_E_CLASSNOTREG);
}

TEST(ScriptedGraph, QueuedEventsKeepTheDescriptorReadableUntilTaken) {
    platform::ScriptedGraphInstaller installer;
    CComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&graph));
    auto events = Query<IMediaEvent>(graph, IID_IMediaEvent);
    OAEVENT fd = kNoHandle;
    ASSERT_EQ(events->GetEventHandle(&fd), S_OK);
    // Checked before anything is queued; otherwise a descriptor that is always readable would pass
    // the loop below.
    EXPECT_FALSE(Readable(fd));
    installer.Last()->QueueEvent(EC_COMPLETE);
    installer.Last()->QueueEvent(EC_USERABORT);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Events come out in the order queued. On the second pass one has already been taken, so the
    // descriptor must stay readable for the one that remains.
    for (LONG expected : {EC_COMPLETE, EC_USERABORT}) {
        EXPECT_TRUE(Readable(fd));
        ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 10), S_OK);
        EXPECT_EQ(code, expected);
    }
    EXPECT_FALSE(Readable(fd));
    // With the queue empty, GetEvent gives up with E_ABORT after its 10 ms timeout.
    EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 10), E_ABORT);
}

TEST(ScriptedGraph, LogsCallsAndFollowsTheScript) {
    platform::ScriptedGraphInstaller installer([](platform::ScriptedGraph& g) {
        // Only Run is told to fail; Pause below still succeeds and decides the state.
        g.runResult = E_FAIL;
        g.duration = 4.0;
    });
    CComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&graph));
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    auto position = Query<IMediaPosition>(graph, IID_IMediaPosition);
    auto audio = Query<IBasicAudio>(graph, IID_IBasicAudio);
    EXPECT_EQ(control->Run(), E_FAIL);
    EXPECT_EQ(control->Pause(), S_OK);
    position->put_CurrentPosition(0);
    audio->put_Volume(-1050);
    position->put_StopTime(1.5);
    double stop = 0, duration = 0;
    // Reads back the 1.5 just set, whereas the duration comes from the script.
    position->get_StopTime(&stop);
    position->get_Duration(&duration);
    EXPECT_EQ(stop, 1.5);
    EXPECT_EQ(duration, 4.0);
    OAFilterState state = -1;
    control->GetState(INFINITE, &state);
    // The failed Run does not stop the later Pause from taking effect.
    EXPECT_EQ(state, State_Paused);
    // The log has the failed Run too, but nothing for get_StopTime and get_Duration. INFINITE has
    // all 32 bits set, so as a signed number it is written as -1.
    EXPECT_EQ(installer.Last()->log, (std::vector<std::string>{"Run", "Pause", "put_CurrentPosition 0", "put_Volume -1050",
                                                               "put_StopTime 1.5", "GetState -1"}));
}

}  // namespace
