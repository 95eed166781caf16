// media_bench first-frame FILE | play FILE | paused FILE [SECONDS]
//
// first-frame: seconds from process start to the first frame the video
//   widget paints (a top-level window as owner, as the frame window is).
// play: CPU seconds (user + system, whole process) to open and play FILE to
//   its end at the video's own size, and the wall time it took.
// paused: CPU seconds spent over SECONDS (default 10) with FILE paused.
// Run under xvfb-run -a, or with QT_QPA_PLATFORM=offscreen.
#include "platform/afx/QtHandles.h"
#include "platform/media/DShow.h"
#include "platform/media/MediaHooks.h"
#include "platform/sys/Text.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Seconds since the kernel started this process.
double ProcessAge() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field, the command name in brackets, may itself hold spaces or brackets, so
    // counting starts after the last closing one.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    unsigned long long start = 0;
    const char* p = text.c_str() + close + 2;
    // Starts at field 3, just past the bracket and a space. Each pass steps over one space, so 19
    // passes reach field 22, the start time in clock ticks since boot.
    for (int field = 3; field < 22; ++field) p = std::strchr(p, ' ') + 1;
    std::sscanf(p, "%llu", &start);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // With 100 ticks a second, a start of 250000 is 2500 s after boot; if the clock now reads
    // 2500.8, the age is 0.8 s. The tick limits the precision, here to 10 ms.
    return now.tv_sec + now.tv_nsec / 1e9 - double(start) / sysconf(_SC_CLK_TCK);
}

double CpuSeconds() {
    rusage use{};
    // RUSAGE_SELF adds up all threads of the process, so decoding on worker threads is counted
    // too.
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
}

template <class I>
CComPtr<I> Query(IUnknown* graph, REFIID iid) {
    CComPtr<I> p;
    graph->QueryInterface(iid, reinterpret_cast<void**>(&p));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    // Read first, so that this age plus sinceMain gives the time since process start at any later
    // point.
    const double ageAtMain = ProcessAge();
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s first-frame|play|paused FILE [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[2];
    const int pausedSeconds = argc > 3 ? std::atoi(argv[3]) : 10;

    QApplication app(argc, argv);
    QWidget owner;
    owner.resize(640, 480);
    owner.show();

    CComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph)))) {
        std::fprintf(stderr, "cannot create the graph\n");
        return 1;
    }
    bool painted = false;
    double renderedAt = 0;
    // Set before rendering so that an early paint is not missed. It captures locals of main by
    // reference and acts on the first paint only.
    platform::media::SetFramePaintedHook([&] {
        if (painted) return;
        painted = true;
        if (mode == "first-frame") {
            std::printf("first-frame %s: %.3f s after process start (main at %.3f, rendered at %.3f)\n",
                        file.c_str(), ageAtMain + sinceMain.nsecsElapsed() / 1e9, ageAtMain,
                        ageAtMain + renderedAt);
            // Quitting through a zero timer also works if the paint comes before app.exec(), when
            // a direct quit would have no loop to end.
            QTimer::singleShot(0, &app, &QApplication::quit);
        }
    });

    const std::wstring wide = WideFromMultiByte(file);
    const HRESULT hr = graph->RenderFile(wide.c_str(), nullptr);
    if (FAILED(hr)) {
        std::fprintf(stderr, "cannot render %s: 0x%08x\n", file.c_str(), unsigned(hr));
        return 1;
    }
    renderedAt = sinceMain.nsecsElapsed() / 1e9;
    // Played at the video's own size, as gst-play-1.0 shows it beside us.
    LONG width = 0, height = 0;
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    // Only play takes the video's size; the other modes keep the owner at 640x480.
    if (mode == "play" && SUCCEEDED(video->get_VideoWidth(&width)) && SUCCEEDED(video->get_VideoHeight(&height)))
        owner.resize(width, height);
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    if (SUCCEEDED(window->put_Owner(platform::HandleFromWidget(&owner))))
        window->SetWindowPosition(0, 0, owner.width(), owner.height());
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);

    if (mode == "first-frame") {
        control->Run();
        // Gives up after 10 s without a paint; painted is then still false and the exit code is 1.
        QTimer::singleShot(10000, &app, &QApplication::quit);
        app.exec();
        return painted ? 0 : 1;
    }
    if (mode == "play") {
        auto events = Query<IMediaEvent>(graph, IID_IMediaEvent);
        OAEVENT fd = kNoHandle;
        events->GetEventHandle(&fd);
        // The graph's event handle is used as a file descriptor, so Qt's loop wakes when an event
        // is waiting.
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            LONG code = 0;
            LONG_PTR p1 = 0, p2 = 0;
            // The zero timeout keeps the call from blocking the loop. Codes other than completion
            // or abort are taken and ignored.
            if (SUCCEEDED(events->GetEvent(&code, &p1, &p2, 0)) && (code == EC_COMPLETE || code == EC_ERRORABORT))
                app.quit();
        });
        control->Run();
        // Ends the run after two minutes, so for a longer file the figures cover only the part
        // played.
        QTimer::singleShot(120000, &app, &QApplication::quit);
        app.exec();
        std::printf("play %s: %.2f s CPU, %.2f s wall since main\n", file.c_str(), CpuSeconds(),
                    sinceMain.elapsed() / 1000.0);
        return 0;
    }
    if (mode == "paused") {
        control->Pause();
        OAFilterState state = 0;
        // Waits for the pause to take effect; the second of event loop that follows keeps leftover
        // start-up work out of the measurement.
        control->GetState(INFINITE, &state);
        QTimer::singleShot(1000, &app, &QApplication::quit);  // settle
        app.exec();
        const double cpu0 = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(pausedSeconds * 1000, &app, &QApplication::quit);
        app.exec();
        const double cpu = CpuSeconds() - cpu0;
        // For example, 0.05 s of CPU over 10 s is 0.50% of a core.
        std::printf("paused %s: %.3f s CPU over %.1f s = %.2f%% of a core\n", file.c_str(), cpu,
                    wall.elapsed() / 1000.0, 100.0 * cpu / (wall.elapsed() / 1000.0));
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
