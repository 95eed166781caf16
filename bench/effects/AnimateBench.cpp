// Frames shown per second while the view animates each registered 2-D
// transform, at the program's own window size and at 1280x720 and
// 1920x1080, with the longest gap between two frames. The machine is shared,
// so time on the clock says little about cost: beside the frame rate stand
// the CPU time per frame of the program and of the display server (its pid
// in XSERVER_PID) and the CPU time of executing the same transform alone at
// the same size on the same inputs (what dx_bench measures). The view's own
// cost per frame is the program's CPU time per frame less that.
//
// Usage (see run-animate.sh): effects_bench [seconds per animation] [name filter]
#include "app/TavrinApp.h"
#include "effects/Animation.h"
#include "effects/TavrinView.h"
#include "ViewBench.h"
#include "support/TransformCatalog.h"
#include "effects/TransformPageLink.h"
#include "platform/afx/QtHandles.h"
#include "platform/sys/Text.h"
#include "playback/TavrinDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <string>
#include <vector>

CTavrinApp theApp;

namespace {

using view_bench::CpuMs;
using view_bench::ServerCpuMs;
using view_bench::SizeView;

using Clock = std::chrono::steady_clock;

double g_seconds = 1.0;
std::string g_filter;
int g_sheetToken = 0;

// Counts the frames the animation shows and the longest wait between two.
class TimingPage : public CTransformPageLink {
public:
    std::string GetDurationText() const override { return duration; }
    void SetDurationText(const char* text) override { duration = text; }
    void SetSliderPos(int) override {
        const auto now = Clock::now();
        if (frames > 0) gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        ++frames;
    }
    BOOL IsBounceChecked() const override { return FALSE; }
    void CheckInputCount(unsigned) override {}

    std::string duration;
    int frames = 0;  // the end state is one of them
    double gap = 0;
    Clock::time_point last;
};

struct Row {
    std::string name;
    double fps[3] = {};
    double gap[3] = {};
    double cpuMs[3] = {};     // the program's CPU per frame
    double serverMs[3] = {};  // the display server's CPU per frame
    double bareMs[3] = {};    // CPU per execution of the transform alone
};

std::vector<std::pair<CLSID, std::string>> ImageTransforms() {
    std::vector<std::pair<CLSID, std::string>> out;
    for (auto& [id, name] : TransformsOfCategory(CATID_DXImageTransform)) {
        if (g_filter.empty() || name.find(g_filter) != std::string::npos) out.emplace_back(id, name);
    }
    return out;
}

void LoadInputs(CTavrinView* view, const QString& folder, int width, int height) {
    QImage a(width, height, QImage::Format_RGB32), b(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            a.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
            b.setPixel(x, y, qRgb((y * 3) & 255, 200, (x * 5) & 255));
        }
    a.save(folder + "/a.png");
    b.save(folder + "/b.png");
    view->LoadImageInput(0, WideFromMultiByte((folder + "/a.png").toStdString()).c_str());
    view->LoadImageInput(1, WideFromMultiByte((folder + "/b.png").toStdString()).c_str());
}

// CPU milliseconds per execution of a fresh instance on the view's inputs,
// at the view's output size.
double BareCost(CTavrinView* view, const CLSID& clsid) {
    CComPtr<IDXTransform> t;
    CComPtr<IDXSurface> out;
    view->m_cpTransFact->CreateTransform(nullptr, 0, nullptr, 0, nullptr, nullptr, clsid, IID_IDXTransform,
                                         reinterpret_cast<void**>(&t));
    const DXBNDS bounds = DXDiscreteBounds(view->m_nOutWidth, view->m_nOutHeight);
    view->m_cpSurfFact->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                      reinterpret_cast<void**>(&out));
    IUnknown* ins[2] = {view->m_cpInputSurface[0].p(), view->m_cpInputSurface[1].p()};
    IUnknown* outs[1] = {out.p()};
    ULONG inputs = 0;
    while (inputs < 2 && t->GetInOutInfo(FALSE, inputs, nullptr, nullptr, nullptr, nullptr) == S_OK) ++inputs;
    if (FAILED(t->Setup(ins, inputs, outs, 1, 0))) return -1;
    CComPtr<IDXEffect> effect;
    t.QueryInterface(IID_IDXEffect, &effect);
    // The process's CPU time: a transform may spread a frame over threads.
    int runs = 0;
    const double start = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto began = Clock::now();
    double used = 0;
    do {
        // Progress swept over its range as in an animation (some transforms
        // cost more near the ends), and new each time: nothing is cached.
        if (effect) effect->put_Progress(static_cast<float>(runs % 21) / 20.0f);
        t->Execute(nullptr, nullptr, nullptr);
        ++runs;
        used = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - start;
    } while ((used < 200 && Clock::now() - began < std::chrono::seconds(2)) || runs < 5);
    return used / runs;
}

void RunAll() {
    CTavrinView* view = TavrinApp()->m_pView;
    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    if (doc->m_nState == PlaybackState::Running) doc->OnPause();
    doc->m_pSheet = reinterpret_cast<CTavrinSheet*>(&g_sheetToken);
    const QString folder = QDir::tempPath() + "/pomrel-effects-bench";
    QDir().mkpath(folder);
    CRect client;
    view->GetClientRect(&client);
    const QSize sizes[3] = {{client.Width(), client.Height()}, {1280, 720}, {1920, 1080}};
    const auto transforms = ImageTransforms();
    std::vector<Row> rows(transforms.size());
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f", g_seconds);
    for (int s = 0; s < 3; ++s) {
        SizeView(view, sizes[s].width(), sizes[s].height());
        view->UpdateWindow();
        LoadInputs(view, folder, sizes[s].width(), sizes[s].height());
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            rows[i].name = transforms[i].second;
            view->SelectTransform(&transforms[i].first);
            view->SetInputCount(2);
            TimingPage page;
            page.duration = duration;
            const auto start = Clock::now();
            const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID), server = ServerCpuMs();
            Animate(page, *view, 0.0f);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const int frames = std::max(1, page.frames - 1);
            Row& r = rows[i];
            r.fps[s] = frames / seconds;
            r.gap[s] = page.gap;
            r.cpuMs[s] = (CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu) / frames;
            r.serverMs[s] = (ServerCpuMs() - server) / frames;
            r.bareMs[s] = BareCost(view, transforms[i].first);
            std::fprintf(stderr, "%dx%d %-24s %7.1f fps, gap %5.1f ms, cpu %6.2f + server %6.2f, bare %6.2f ms\n",
                         sizes[s].width(), sizes[s].height(), r.name.c_str(), r.fps[s], r.gap[s], r.cpuMs[s],
                         r.serverMs[s], r.bareMs[s]);
        }
    }
    std::printf("Animate, one core, %.1f s per run. Per size: frames per second shown, longest gap (ms), CPU ms "
                "per frame of the program / of the display server, CPU ms of the transform alone\n",
                g_seconds);
    std::printf("%-24s", "transform");
    for (const QSize& size : sizes) std::printf(" | %4dx%-4d  fps  gap   cpu  srv  bare", size.width(), size.height());
    std::printf("\n");
    for (const Row& r : rows) {
        std::printf("%-24s", r.name.c_str());
        for (int s = 0; s < 3; ++s)
            std::printf(" | %11.1f %4.0f %5.2f %4.2f %5.2f", r.fps[s], r.gap[s], r.cpuMs[s], r.serverMs[s], r.bareMs[s]);
        std::printf("\n");
    }
    for (int s = 0; s < 3; ++s) {
        double lowest = 1e9, gap = 0, cpu = 0, server = 0, bare = 0, worstCost = 0;
        std::string slowest;
        for (const Row& r : rows) {
            lowest = std::min(lowest, r.fps[s]);
            gap = std::max(gap, r.gap[s]);
            cpu += r.cpuMs[s];
            server += r.serverMs[s];
            bare += r.bareMs[s];
            if (r.cpuMs[s] + r.serverMs[s] > worstCost) {
                worstCost = r.cpuMs[s] + r.serverMs[s];
                slowest = r.name;
            }
        }
        const double n = static_cast<double>(rows.size());
        std::printf("%dx%d: lowest %.1f fps shown, longest gap %.1f ms; mean CPU per frame %.2f ms (transform alone "
                    "%.2f, so the view adds %.2f, %.2fx) + display server %.2f ms; costliest frame %s %.2f ms "
                    "(%.0f fps on a core of its own)\n",
                    sizes[s].width(), sizes[s].height(), lowest, gap, cpu / n, bare / n, (cpu - bare) / n, cpu / bare,
                    server / n, slowest.c_str(), worstCost, 1000.0 / worstCost);
    }
    std::fflush(stdout);
    doc->m_pSheet = nullptr;
    QDir(folder).removeRecursively();
    PostQuitMessage(0);
}

void Schedule() {
    // Once the window is up and the sample plays.
    QTimer::singleShot(1500, qApp, [] { RunAll(); });
}
Q_COREAPP_STARTUP_FUNCTION(Schedule)

}  // namespace

int main(int argc, char** argv) {
    // The program sees only the sample; the figures' own arguments go first.
    std::vector<char*> args{argv[0]};
    if (argc > 1) g_seconds = std::atof(argv[1]);
    if (argc > 2) g_filter = argv[2];
    if (argc > 3) args.push_back(argv[3]);
    // Only the 2-D transforms are measured, on the effects display shown
    // without the sheet; the 3-D output, made for it at the first paint, then
    // stops the run on a message box from the viewport. The program runs
    // without the 3-D engine instead.
    setenv("POMREL_NO_RETAINED_MODE", "1", 1);
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
