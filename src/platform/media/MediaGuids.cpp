// Class and interface ids of the media graph, and what CoCreateInstance
// makes for its class. The ids are this project's own; nothing outside the
// process ever sees them.
#include "platform/media/DShow.h"
#include "platform/media/GstGraph.h"
#include "platform/media/GstSupport.h"
#include "platform/media/PipelineLife.h"
#include "platform/sys/StartupClock.h"

#include <mutex>

const CLSID CLSID_FilterGraph{0x6b1f0a01, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x01}};
const IID IID_IGraphBuilder{0x6b1f0a02, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x02}};
const IID IID_IMediaControl{0x6b1f0a03, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x03}};
const IID IID_IMediaEvent{0x6b1f0a04, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x04}};
const IID IID_IMediaPosition{0x6b1f0a05, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x05}};
const IID IID_IBasicAudio{0x6b1f0a06, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x06}};
const IID IID_IBasicVideo{0x6b1f0a07, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x07}};
const IID IID_IVideoWindow{0x6b1f0a08, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x08}};
const IID IID_IMediaErrorInfo{0x6b1f0a09, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x09}};
const IID IID_IAMStreamSelect{0x6b1f0a0a, 0x52c4, 0x4d1e, {0x9a, 0x10, 0x50, 0x4f, 0x4d, 0x52, 0x45, 0x0a}};

namespace {
std::mutex g_factoryLock;
platform::GraphFactory g_factory;
}  // namespace

namespace platform {
GraphFactory SetFilterGraphFactory(GraphFactory factory) {
    std::lock_guard lock(g_factoryLock);
    return std::exchange(g_factory, std::move(factory));
}
}  // namespace platform

// The program says here, early, that it will use the media graph: the media
// framework and its common plug-ins load aside while the windows are built
// (the decoders wait for the first opening).
HRESULT CoInitialize(void*) {
    platform::media::StartWarmUp();
    return S_OK;
}

// The state changes still running aside (a sink wedged in its driver) get
// this long to end before the program ends under them.
void CoUninitialize() {
    platform::media::FinishWarmUp();
    platform::media::JoinAsideThreads(std::chrono::milliseconds(1000));
}

namespace {
// The program begins the warm-up before its toolkit, which it would
// otherwise wait for.
[[maybe_unused]] const bool g_warmUpEarly = (platform::AddEarlyStart(&platform::media::StartWarmUp), true);
}  // namespace

namespace platform::media {
HRESULT CreateFilterGraph(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    GraphFactory factory;
    {
        std::lock_guard lock(g_factoryLock);
        factory = g_factory;
    }
    if (factory) return factory(iid, ppv);
    return GstGraph::Create(iid, ppv);
}
}  // namespace platform::media
