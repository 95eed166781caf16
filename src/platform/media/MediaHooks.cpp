#include "platform/media/MediaHooks.h"

#include "platform/media/GstGraph.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/StartupClock.h"

#include <QDateTime>
#include <QtGlobal>

#include <cstdio>
#include <mutex>

namespace platform::media {

namespace {
std::function<void()>& FramePaintedHook() {
    static std::function<void()> hook;
    return hook;
}

GstGraph* RealGraph(IUnknown* graph) { return graph ? dynamic_cast<GstGraph*>(graph) : nullptr; }
}  // namespace

void SetFramePaintedHook(std::function<void()> hook) { FramePaintedHook() = std::move(hook); }

void NotifyFramePainted() {
    if (auto& hook = FramePaintedHook()) hook();
    // For start-up benchmarks of the whole program: the wall-clock moment of
    // the first picture, once, when asked for in the environment.
    if (platform::CloseStartup("first picture painted") && qEnvironmentVariableIsSet("POMREL_REPORT_FIRST_FRAME")) {
        std::fprintf(stderr, "pomrel: first frame painted at %lld ms\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    }
}

bool ReadAudioPath(IUnknown* graph, double* linearVolume, float* panorama) {
    GstGraph* real = RealGraph(graph);
    if (!real || !real->Volume() || !real->Panorama()) return false;
    gdouble volume = 0;
    gfloat pan = 0;
    g_object_get(real->Volume(), "volume", &volume, nullptr);
    g_object_get(real->Panorama(), "panorama", &pan, nullptr);
    *linearVolume = volume;
    *panorama = pan;
    return true;
}

void* VideoWidgetOf(IUnknown* graph) {
    GstGraph* real = RealGraph(graph);
    return real ? static_cast<QWidget*>(real->Widget()) : nullptr;
}

}  // namespace platform::media
