#include "platform/media/GstSupport.h"

#include "platform/media/DShow.h"
#include "platform/sys/DescriptorReserve.h"
#include "platform/sys/Log.h"
#include "platform/sys/StartupClock.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

// Every medium starts and ends streaming threads, and glibc gives threads
// arenas of their own up to eight per core. Freed memory stays scattered
// over all of them, where trimming cannot return it: over a thousand media
// the resident size kept growing by 5 to 7 MiB. Four arenas hold it near
// flat (within 3 MiB) at no measurable cost in decoding (bench/media/
// soak_bench and the whole-file CPU run of bench/app/first-frame.sh).
void LimitMallocArenas() {
    if (std::getenv("MALLOC_ARENA_MAX")) return;  // the user's own choice stands
    if (mallopt(M_ARENA_MAX, 4) != 1) LOG_WARNING("media", "the allocator refused a limit on its arenas");
}

}  // namespace

void EnsureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::MarkStartup("media framework loading");
        LimitMallocArenas();
        gst_init(nullptr, nullptr);
        // From the first medium on, a few descriptors are kept for the open
        // message, should media take all the others.
        platform::HoldDescriptorReserve();
        // The automatic audio output tries each sink in turn when the sound
        // server is absent; JACK's client library can then block for ever
        // on a lock a dead client left behind, inside a state change. It is
        // not probed; the other outputs and the silent fallback remain.
        if (GstElementFactory* jack = gst_element_factory_find("jackaudiosink")) {
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(jack), GST_RANK_NONE);
            gst_object_unref(jack);
        }
        platform::MarkStartup("media framework ready");
    });
}

namespace {

// The warm-up's one thread: the framework and the small plug-ins at once;
// the decoder library only when the program says it will use media.
struct WarmUp {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool decoders = false;  // the program will use media: load them
    bool ending = false;    // the program ends: load nothing more
};

WarmUp& TheWarmUp() {
    static WarmUp warmUp;
    return warmUp;
}

void LoadPlugins(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (GstPlugin* plugin = gst_plugin_load_by_name(name)) gst_object_unref(plugin);
    }
}

void RunWarmUp() {
    EnsureGstInitialised();
    // Loading a plug-in holds GStreamer's one loading lock: an opening that
    // needs a small plug-in while the big decoder library loads waits for
    // all of it. So what an opening asks for before it decodes comes first,
    // in that order (sinks and the outputs the automatic audio sink tries,
    // typefinding, containers, parsers).
    LoadPlugins({"playback", "coreelements", "videoconvertscale", "app", "audioconvert", "audiofx", "audioresample",
                 "volume", "autodetect", "pulseaudio", "oss4", "ossaudio", "typefindfunctions", "isomp4",
                 "mpegpsdemux", "videoparsersbad", "audioparsers"});
    platform::MarkStartup("media plug-ins loaded");
    // The decoder library and the hundred-odd libraries under it take a
    // hundred milliseconds and more to load, and while they relocate the
    // dynamic loader holds the lock that every new thread needs for its
    // thread-local storage: no thread can start anywhere in the process
    // (the toolkit's bus connection for accessibility, an opening's
    // streaming threads, the sound server's client). So they wait until a
    // medium is being opened and its first threads run; the type is then
    // found and the container read while they load.
    WarmUp& warmUp = TheWarmUp();
    {
        std::unique_lock lock(warmUp.lock);
        warmUp.changed.wait(lock, [&] { return warmUp.decoders || warmUp.ending; });
        if (warmUp.ending) return;
    }
    LoadPlugins({"libav"});
    platform::MarkStartup("decoder plug-ins loaded");
}

}  // namespace

void StartWarmUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        TheWarmUp().thread = std::thread(RunWarmUp);
        // A program that ends early (nothing to open) must not tear down
        // libraries under a thread still loading plug-ins.
        std::atexit(FinishWarmUp);
    });
}

void LoadDecodersInBackground() {
    StartWarmUp();
    WarmUp& warmUp = TheWarmUp();
    {
        std::lock_guard lock(warmUp.lock);
        warmUp.decoders = true;
    }
    warmUp.changed.notify_all();
}

void FinishWarmUp() {
    static std::mutex finishing;
    std::lock_guard guard(finishing);
    WarmUp& warmUp = TheWarmUp();
    {
        std::lock_guard lock(warmUp.lock);
        warmUp.ending = true;
    }
    warmUp.changed.notify_all();
    if (warmUp.thread.joinable()) warmUp.thread.join();
}

HRESULT HresultFromGstError(GQuark domain, int code) {
    if (domain == GST_RESOURCE_ERROR) {
        switch (code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_READ:
            return VFW_E_NOT_FOUND;
        default:
            return VFW_E_CANNOT_RENDER;
        }
    }
    if (domain == GST_STREAM_ERROR) {
        switch (code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return VFW_E_UNSUPPORTED_STREAM;
        default:
            return VFW_E_CANNOT_RENDER;
        }
    }
    if (domain == GST_CORE_ERROR && code == GST_CORE_ERROR_MISSING_PLUGIN) return VFW_E_UNSUPPORTED_STREAM;
    return VFW_E_CANNOT_RENDER;
}

void LogGstMessage(const char* what, const GError* error, const gchar* debug) {
    LOG_WARNING("media", "%s: %s%s%s", what, error ? error->message : "(no detail)", debug ? " | " : "",
                debug ? debug : "");
}

}  // namespace platform::media
