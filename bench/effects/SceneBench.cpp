// The 3-D output of the view: Explode on the default mesh A, at the
// program's own window size, at 640x480 and at 1280x720. Per size:
//   - Render3D of an unchanged transform at progress 0, the whole mesh
//     (what each step of mouse navigation costs before the copy to the
//     screen),
//   - Render3D of a changed one (a slider step: the mesh is built again, at
//     progresses swept over 0..1, where the pieces leave the view),
//   - frames shown per second while the mouse drags (a real move message
//     turning the mesh, then the paint that renders and copies it to the
//     window), with the CPU per frame of the program and of the display
//     server (its pid in XSERVER_PID).
// CPU times are the process's; the machine is shared.
//
// Usage (see run-scene.sh): scene_bench [seconds per figure]
#include "app/EffectMedia.h"
#include "app/TavrinApp.h"
#include "effects/TavrinView.h"
#include "ViewBench.h"
#include "platform/afx/Messages.h"
#include "platform/afx/QtHandles.h"
#include "playback/TavrinDoc.h"
#include "support/TransformCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

CTavrinApp theApp;

namespace {

using view_bench::CpuMs;
using view_bench::ServerCpuMs;
using view_bench::SizeView;

using Clock = std::chrono::steady_clock;

double g_seconds = 1.0;
int g_sheetToken = 0;

CLSID Explode() {
    for (const auto& [id, name] : TransformsOfCategory(CATID_DX3DTransform)) {
        if (name == "Explode") return id;
    }
    return GUID_NULL;
}

// CPU milliseconds per Render3D; changed: the transform runs at a new progress each time.
double RenderCost(CTavrinView* view, bool changed) {
    int runs = 0;
    const double start = CpuMs();
    const auto began = Clock::now();
    double used = 0;
    do {
        if (changed) view->m_cpEffect->put_Progress(static_cast<float>(runs % 21) / 20.0f);
        CComPtr<IDirectDrawSurface> out;
        view->Render3D(&out, changed);
        ++runs;
        used = CpuMs() - start;
    } while (std::chrono::duration<double>(Clock::now() - began).count() < g_seconds || runs < 5);
    return used / runs;
}

struct Drag {
    double fps = 0, cpuMs = 0, serverMs = 0;
};

// The pointer goes right and left over the view with the left button down;
// every move is painted before the next.
Drag DragFigures(CTavrinView* view) {
    CRect client;
    view->GetClientRect(&client);
    const int y = client.Height() / 2;
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.Width() / 2, y));
    int frames = 0;
    const double cpu = CpuMs(), server = ServerCpuMs();
    const auto began = Clock::now();
    double seconds = 0;
    do {
        const int x = client.Width() / 2 + ((frames / 20) % 2 ? -4 : 4) * (frames % 20);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        view->UpdateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - began).count();
    } while (seconds < g_seconds);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    return {frames / seconds, (CpuMs() - cpu) / frames, (ServerCpuMs() - server) / frames};
}

void RunAll() {
    CTavrinView* view = TavrinApp()->m_pView;
    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    if (doc->m_nState == PlaybackState::Running) doc->OnPause();
    doc->m_pSheet = reinterpret_cast<CTavrinSheet*>(&g_sheetToken);
    view->BuildScene();
    const std::string mesh = ProgramMediaPath("geometry/defaulta.x");
    if (FAILED(view->LoadMeshInput(0, mesh.c_str()))) {
        std::fprintf(stderr, "cannot load %s\n", mesh.c_str());
        PostQuitMessage(1);
        return;
    }
    const CLSID explode = Explode();
    view->SelectTransform(&explode);
    view->SetFlatShading(TRUE);  // as the transform page does once a 3-D transform is chosen
    CRect client;
    view->GetClientRect(&client);
    const QSize sizes[3] = {{client.Width(), client.Height()}, {640, 480}, {1280, 720}};
    std::printf("scene_bench: Explode on %s (%d faces), flat shading, %.1f s per figure\n", mesh.c_str(),
                view->m_cpInputMesh[0]->GetFaceCount(), g_seconds);
    std::printf("%-10s %14s %14s %10s %12s %12s\n", "size", "unchanged ms", "changed ms", "drag fps",
                "drag cpu ms", "server ms");
    for (const QSize& size : sizes) {
        SizeView(view, size.width(), size.height());
        view->UpdateWindow();
        view->SetProgress(0.0f, nullptr);
        const double unchanged = RenderCost(view, false);
        const double changed = RenderCost(view, true);
        view->SetProgress(0.0f, nullptr);
        view->UpdateWindow();
        const Drag drag = DragFigures(view);
        std::printf("%4dx%-5d %14.3f %14.3f %10.1f %12.3f %12.3f\n", view->m_nOutWidth, view->m_nOutHeight, unchanged,
                    changed, drag.fps, drag.cpuMs, drag.serverMs);
        std::fflush(stdout);
    }
    doc->m_pSheet = nullptr;
    PostQuitMessage(0);
}

void Schedule() {
    QTimer::singleShot(1500, qApp, [] { RunAll(); });
}
Q_COREAPP_STARTUP_FUNCTION(Schedule)

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    if (argc > 1) g_seconds = std::atof(argv[1]);
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
