// soak_bench COUNT FILE... 
//
// Opens COUNT media one after another, cycling through the FILEs, the way
// the player walks a title: a new graph per medium, rendered, given a video
// owner, run until its first picture (or a short bound), then hidden,
// detached and released. Prints resident memory and open descriptors at the
// start, after the first round of files (libraries and caches warmed up) and
// at the end, so growth per medium shows. Run under xvfb-run -a, or with
// QT_QPA_PLATFORM=offscreen; with GST_TRACERS=leaks GStreamer names whatever
// objects are still alive at exit.
#include "platform/afx/QtHandles.h"
#include "platform/media/DShow.h"
#include "platform/media/MediaHooks.h"
#include "platform/sys/Text.h"

#include <dirent.h>
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
        --count;  // the directory stream itself
    }
    return count;
}

void Report(const char* when, int opened) {
    std::printf("%-6s openings=%5d rss=%7.1f MiB descriptors=%d\n", when, opened, ResidentKiB() / 1024.0,
                OpenDescriptors());
    std::fflush(stdout);
}

template <class I>
CComPtr<I> Query(IUnknown* graph, REFIID iid) {
    CComPtr<I> p;
    graph->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
}

// Returns false when the medium could not be opened.
bool OpenOne(QApplication& app, QWidget& owner, const std::string& file, bool& painted) {
    CComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph))))
        return false;
    const std::wstring wide = WideFromMultiByte(file);
    if (FAILED(graph->RenderFile(wide.c_str(), nullptr))) return false;
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    if (window && SUCCEEDED(window->put_Owner(platform::HandleFromWidget(&owner))))
        window->SetWindowPosition(2, 2, owner.width() - 4, owner.height() - 4);
    painted = false;
    Query<IMediaControl>(graph, IID_IMediaControl)->Run();
    QElapsedTimer waited;
    waited.start();
    while (!painted && waited.elapsed() < 300) app.processEvents(QEventLoop::AllEvents, 20);
    Query<IMediaControl>(graph, IID_IMediaControl)->Pause();
    if (window) {
        LONG code = 0;
        Query<IMediaEvent>(graph, IID_IMediaEvent)->WaitForCompletion(100, &code);
        window->put_Visible(FALSE);
        window->put_Owner(0);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s COUNT FILE...\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::vector<std::string> files(argv + 2, argv + argc);

    QApplication app(argc, argv);
    QWidget owner;
    owner.resize(360, 290);
    owner.show();
    bool painted = false;
    platform::media::SetFramePaintedHook([&] { painted = true; });

    Report("start", 0);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (!OpenOne(app, owner, files[i % files.size()], painted)) {
            ++failures;
            std::fprintf(stderr, "opening %d (%s) failed\n", i + 1, files[i % files.size()].c_str());
        }
        app.processEvents();
        if (i + 1 == static_cast<int>(files.size())) Report("warm", i + 1);
        // Every tenth opening of the first hundred (where growth settles), then every hundredth.
        const int step = i + 1 <= 100 ? 10 : 100;
        if ((i + 1) % step == 0 && i + 1 != count) Report("run", i + 1);
    }
    Report("end", count);
    // With GST_TRACERS=leaks and GST_LEAKS_TRACER_SIG set, the tracer lists the
    // objects alive now (the process never deinitialises GStreamer).
    if (std::getenv("GST_LEAKS_TRACER_SIG")) raise(SIGUSR1);
    std::printf("failures=%d\n", failures);
    return failures ? 1 : 0;
}
