// What a graph takes it gives back: after a graph is released its pipeline is
// finalised and every descriptor it opened is closed, whether the medium
// played, failed or never existed; an element that wedges the shut-down is
// given up on within the bound and counted.
#include "MediaTestSupport.h"

#include "platform/afx/QtHandles.h"
#include "platform/media/GstSupport.h"
#include "platform/media/PipelineLife.h"

#include <dirent.h>

#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace media_test;
using platform::media::AbandonedPipelines;
using platform::media::LivePipelines;

namespace {

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count - 1;  // the directory stream itself
}

// Opens the location the way the player does (owner, run, tear-down) and
// releases the graph.
void OpenAndRelease(const std::string& location, QWidget& owner) {
    auto graph = NewRealGraph();
    if (FAILED(graph->RenderFile(Wide(location).c_str(), nullptr))) return;
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    if (window && SUCCEEDED(window->put_Owner(platform::HandleFromWidget(&owner))))
        window->SetWindowPosition(2, 2, 100, 80);
    Query<IMediaControl>(graph, IID_IMediaControl)->Run();
    PumpUntil([&] { return Position(graph) > 0.05; }, 1000);
    Query<IMediaControl>(graph, IID_IMediaControl)->Pause();
    if (window) {
        window->put_Visible(FALSE);
        window->put_Owner(0);
    }
}

TEST(PipelineLife, ReleasedGraphsLeaveNoPipelineAndNoDescriptor) {
    QWidget owner;
    owner.resize(120, 100);
    owner.show();
    // The first opening loads plug-ins and caches that stay for the process.
    OpenAndRelease(MediaPath("short.mpg"), owner);
    ASSERT_TRUE(PumpUntil([] { return LivePipelines() == 0; }, 3000));
    const int descriptors = OpenDescriptors();

    const std::string cases[] = {MediaPath("short.mpg"), MediaPath("clip.mp4"),     MediaPath("clip.wav"),
                                 MediaPath("clip.avi"),  MediaPath("notmedia.txt"), MediaPath("no-such-file.mpg")};
    for (int round = 0; round < 3; ++round)
        for (const std::string& location : cases) OpenAndRelease(location, owner);

    EXPECT_TRUE(PumpUntil([] { return LivePipelines() == 0; }, 3000)) << LivePipelines() << " pipelines alive";
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(AbandonedPipelines(), 0);
    // Every start and shut-down ran on a thread that has ended and is joined.
    EXPECT_EQ(platform::media::JoinAsideThreads(std::chrono::seconds(3)), 0);
}

// A pad probe that holds the streaming thread until it is let go, as an
// element stuck in a driver call would.
struct Wedge {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

GstPadProbeReturn HoldStreamingThread(GstPad*, GstPadProbeInfo*, gpointer data) {
    auto* wedge = static_cast<Wedge*>(data);
    std::unique_lock lock(wedge->lock);
    wedge->entered = true;
    wedge->changed.notify_all();
    wedge->changed.wait(lock, [&] { return wedge->released; });
    return GST_PAD_PROBE_OK;
}

TEST(PipelineLife, AWedgedPipelineIsAbandonedWithinItsBoundAndCounted) {
    platform::media::EnsureGstInitialised();
    GstElement* pipeline = gst_parse_launch("fakesrc name=source ! fakesink name=sink", nullptr);
    ASSERT_TRUE(pipeline);
    gst_object_ref_sink(pipeline);
    platform::media::TrackPipeline(pipeline);
    Wedge wedge;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, HoldStreamingThread, &wedge, nullptr);
    gst_object_unref(pad);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    {
        std::unique_lock lock(wedge.lock);
        ASSERT_TRUE(wedge.changed.wait_for(lock, std::chrono::seconds(5), [&] { return wedge.entered; }));
    }

    const int abandonedBefore = AbandonedPipelines();
    const int liveBefore = LivePipelines();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::media::ShutDownPipeline(pipeline, std::chrono::milliseconds(200)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(AbandonedPipelines(), abandonedBefore + 1);
    EXPECT_EQ(LivePipelines(), liveBefore);

    // Once the element lets go, the abandoned shut-down still completes.
    {
        std::lock_guard lock(wedge.lock);
        wedge.released = true;
    }
    wedge.changed.notify_all();
    EXPECT_TRUE(PumpUntil([&] { return LivePipelines() == liveBefore - 1; }, 5000));
}

TEST(PipelineLife, AWedgedAsideThreadCostsTheEndOnlyItsBoundAndIsJoinedOnceItEnds) {
    ASSERT_EQ(platform::media::JoinAsideThreads(std::chrono::seconds(5)), 0);  // what earlier tests left
    Wedge wedge;
    platform::media::RunAside("wedged", [&] {
        std::unique_lock lock(wedge.lock);
        wedge.changed.wait(lock, [&] { return wedge.released; });
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::media::JoinAsideThreads(std::chrono::milliseconds(200)), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    {
        std::lock_guard lock(wedge.lock);
        wedge.released = true;
    }
    wedge.changed.notify_all();
    EXPECT_EQ(platform::media::JoinAsideThreads(std::chrono::seconds(5)), 0);
}

}  // namespace
