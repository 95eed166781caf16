/*
 * Announces painted video pictures and lets a caller look inside a running graph. A painted
 * picture goes through NotifyFramePainted, which runs the hook and then the report; a thread other
 * than the user-interface one calls only the report, since the hook is unlocked. The queries first
 * narrow the interface pointer to a GstGraph and give false, null or an empty image when that
 * fails.
 */
#include "platform/media/MediaHooks.h"

#include "platform/media/FrameStore.h"
#include "platform/media/GstGraph.h"
#include "platform/media/PipelineLife.h"
#include "platform/media/VideoWidget.h"
#include "platform/sys/Events.h"
#include "platform/sys/StartupClock.h"

#include <QDateTime>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::media {

namespace {
std::function<void()>& FramePaintedHook() {
    static std::function<void()> hook;
    return hook;
}

// Whether a hook is set, for other threads: the hook itself is only touched
// on the user-interface thread.
std::atomic<bool> g_hooked{false};

// Null both for a null graph and for one of another class, such as a graph made by a substituted
// factory.
GstGraph* RealGraph(IUnknown* graph) { return graph ? dynamic_cast<GstGraph*>(graph) : nullptr; }
}  // namespace

void SetFramePaintedHook(std::function<void()> hook) {
    g_hooked = static_cast<bool>(hook);
    FramePaintedHook() = std::move(hook);
}

bool HasFramePaintedHook() { return g_hooked; }

void RunFramePaintedHook() {
    // An empty std::function throws when called, hence the test.
    if (auto& hook = FramePaintedHook()) hook();
}

void NotifyFramePainted() {
    RunFramePaintedHook();
    ReportPicturePainted();
}

void ReportPicturePainted() {
    platform::PostEvent("painted", "video");
    // For start-up benchmarks of the whole program: the wall-clock moment of
    // the first picture, once, when asked for in the environment.
    if (platform::CloseStartup("first picture painted") && qEnvironmentVariableIsSet("POMREL_REPORT_FIRST_FRAME")) {
        std::fprintf(stderr, "pomrel: first frame painted at %lld ms\n",
                     static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    }
}

// On false the two outputs keep whatever the caller had in them.
bool ReadAudioPath(IUnknown* graph, double* linearVolume, float* panorama) {
    GstGraph* real = RealGraph(graph);
    if (!real || !real->Volume() || !real->Panorama()) return false;
    // g_object_get writes through untyped pointers, so these types must match the properties' own:
    // a double for volume, a float for panorama.
    gdouble volume = 0;
    gfloat pan = 0;
    g_object_get(real->Volume(), "volume", &volume, nullptr);
    g_object_get(real->Panorama(), "panorama", &pan, nullptr);
    *linearVolume = volume;
    *panorama = pan;
    return true;
}

int PipelinesAlive() { return LivePipelines(); }

QImage ShownPicture(IUnknown* graph) {
    GstGraph* real = RealGraph(graph);
    return real ? real->Frames().Latest() : QImage();
}

bool PipelineHas(IUnknown* graph, const char* factory) {
    GstGraph* real = RealGraph(graph);
    if (!real || !real->Playbin()) return false;
    bool found = false;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(real->Playbin()));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        // This factory is borrowed from the element and must not be unreferenced.
        GstElementFactory* made = gst_element_get_factory(element);
        found = made && g_strcmp0(GST_OBJECT_NAME(made), factory) == 0;
        // Drops the value's reference to the element, also after a match, and readies it for the
        // next step.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

void* VideoWidgetOf(IUnknown* graph) {
    GstGraph* real = RealGraph(graph);
    // Converted to QWidget* before it becomes void*, so that a caller casting back to QWidget*
    // gets the right address.
    return real ? static_cast<QWidget*>(real->Widget()) : nullptr;
}

}  // namespace platform::media
