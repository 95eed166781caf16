#include "platform/media/PipelineLife.h"

#include "platform/sys/Log.h"

#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::media {

namespace {
std::atomic<int> g_live{0};
std::atomic<int> g_abandoned{0};

void OnPipelineFinalised(gpointer, GObject*) { g_live.fetch_sub(1); }

struct AsideThread {
    const char* what = "";
    bool ended = false;  // under the list's lock
    std::thread thread;
};

struct AsideList {
    std::mutex lock;
    std::condition_variable ended;
    std::list<AsideThread> threads;
};

// Never destroyed: a thread given up on may still be running when the
// process ends, and must not find its list gone.
AsideList& Aside() {
    static auto* list = new AsideList;
    return *list;
}

// Takes the ended threads out of the list (its lock held) to be joined.
std::list<AsideThread> TakeEnded(AsideList& list) {
    std::list<AsideThread> ended;
    for (auto it = list.threads.begin(); it != list.threads.end();) {
        auto next = std::next(it);
        if (it->ended) ended.splice(ended.end(), list.threads, it);
        it = next;
    }
    return ended;
}

void Join(std::list<AsideThread>& threads) {
    for (AsideThread& t : threads) t.thread.join();
}

// The elements of the pipeline that have not reached NULL: the ones to blame.
std::string ElementsStillRunning(GstElement* pipeline) {
    std::string names;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GST_OBJECT_LOCK(element);
        const bool stopped = GST_STATE(element) == GST_STATE_NULL;
        GST_OBJECT_UNLOCK(element);
        if (!stopped) {
            gchar* name = gst_object_get_name(GST_OBJECT(element));
            if (!names.empty()) names += ", ";
            names += name ? name : "?";
            g_free(name);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return names.empty() ? "(none named)" : names;
}
}  // namespace

void TrackPipeline(GstElement* pipeline) {
    g_live.fetch_add(1);
    g_object_weak_ref(G_OBJECT(pipeline), OnPipelineFinalised, nullptr);
}

bool ShutDownPipeline(GstElement* pipeline, std::chrono::milliseconds bound) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The thread keeps a reference of its own so that the pipeline can still
    // be inspected here after a time-out.
    gst_object_ref(pipeline);
    RunAside("shut-down", [pipeline, done] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        done->set_value();
    });
    const bool stopped = finished.wait_for(bound) == std::future_status::ready;
    if (!stopped) {
        const int count = g_abandoned.fetch_add(1) + 1;
        gchar* name = gst_object_get_name(GST_OBJECT(pipeline));
        LOG_WARNING("media",
                    "pipeline %s did not stop within %lld ms; abandoned (%d so far), still running: %s",
                    name ? name : "?", static_cast<long long>(bound.count()), count,
                    ElementsStillRunning(pipeline).c_str());
        g_free(name);
    }
    gst_object_unref(pipeline);
    // The streaming threads allocate in glibc's per-thread arenas, and a freed
    // arena's pages stay resident until trimmed: without this the resident
    // size climbs by megabytes over the first hundred media, until every
    // arena a thread can get (eight per core) has reached its high mark.
    if (stopped) malloc_trim(0);
    return stopped;
}

int LivePipelines() { return g_live.load(); }
int AbandonedPipelines() { return g_abandoned.load(); }

void RunAside(const char* what, std::function<void()> work) {
    AsideList& list = Aside();
    std::list<AsideThread> ended;
    {
        std::lock_guard lock(list.lock);
        ended = TakeEnded(list);
        AsideThread& entry = list.threads.emplace_back();
        entry.what = what;
        entry.thread = std::thread([&list, &entry, work = std::move(work)] {
            work();
            {
                std::lock_guard endedLock(list.lock);
                entry.ended = true;
            }
            list.ended.notify_all();
        });
    }
    Join(ended);
}

int JoinAsideThreads(std::chrono::milliseconds bound) {
    AsideList& list = Aside();
    std::list<AsideThread> ended;
    std::string running;
    int left = 0;
    {
        std::unique_lock lock(list.lock);
        list.ended.wait_for(lock, bound, [&] {
            for (const AsideThread& t : list.threads)
                if (!t.ended) return false;
            return true;
        });
        ended = TakeEnded(list);
        for (const AsideThread& t : list.threads) {
            running += running.empty() ? t.what : std::string(", ") + t.what;
            ++left;
        }
    }
    Join(ended);
    if (left > 0)
        LOG_WARNING("media", "%d state-change thread(s) still running after %lld ms, left to the end: %s", left,
                    static_cast<long long>(bound.count()), running.c_str());
    return left;
}

}  // namespace platform::media
