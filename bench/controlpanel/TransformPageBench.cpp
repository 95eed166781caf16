// The transform page in the real sheet on a real display: the time from
// choosing a transform in the list (the list's own selection change, as a
// click or a typed name makes it) to its first frame painted in the view,
// for every listed transform, at the program's own window size and with the
// view at 1920x1080; and the frames per second the view shows while the
// slider is dragged from one end to the other (the slider held down and
// moved one step at a time, as a drag moves it), for a few transforms.
// Each choice paints synchronously, so the time of the selection change is
// the time to the painted frame; beside the clock stands the CPU time.
//
// Usage (see run-transform-page.sh): transformpage_bench [name filter]
#include "app/TavrinApp.h"
#include "controlpanel/TavrinSheet.h"
#include "effects/TavrinView.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/QtHandles.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include "platform/afx/WndImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

CTavrinApp theApp;

namespace {

using Clock = std::chrono::steady_clock;
std::string g_filter;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <class W>
W* Widget(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && control->Impl() ? qobject_cast<W*>(control->Impl()->widget()) : nullptr;
}

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void SizeView(CTavrinView* view, int width, int height) {
    QWidget* widget = platform::WidgetFromHandle(view->GetSafeHwnd());
    QWidget* top = widget->window();
    for (int attempt = 0; attempt < 20 && widget->size() != QSize(width, height); ++attempt) {
        top->resize(top->size() + QSize(width, height) - widget->size());
        Settle(100);
    }
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Choosing(CTavrinPageTransform& page, CTavrinView* view, const char* size) {
    QListWidget* list = Widget<QListWidget>(page, IDC_TRANSFORMS);
    std::vector<double> wall, cpu;
    double worst = 0;
    std::string worstName;
    for (int row = 0; row < list->count(); ++row) {
        const std::string name = list->item(row)->text().toStdString();
        if (!g_filter.empty() && name.find(g_filter) == std::string::npos) continue;
        // From a neighbour, so that every choice is a change.
        list->setCurrentRow(row == 0 ? 1 : 0);
        Settle(20);
        const double c0 = CpuMs();
        const auto t0 = Clock::now();
        list->setCurrentRow(row);
        const double ms = Ms(Clock::now() - t0);
        cpu.push_back(CpuMs() - c0);
        wall.push_back(ms);
        if (ms > worst) {
            worst = ms;
            worstName = name;
        }
        std::fprintf(stderr, "%s %-24s %7.2f ms\n", size, name.c_str(), ms);
    }
    std::printf("choose to painted frame, %s (view %dx%d), %zu transforms: median %.1f ms, CPU median %.1f ms, "
                "slowest %s %.1f ms\n",
                size, view->m_nOutWidth, view->m_nOutHeight, wall.size(), Median(wall), Median(cpu),
                worstName.c_str(), worst);
}

void Dragging(CTavrinPageTransform& page, CTavrinView* view, const char* size) {
    QListWidget* list = Widget<QListWidget>(page, IDC_TRANSFORMS);
    QSlider* slider = Widget<QSlider>(page, IDC_PROGRESS);
    for (const char* name : {"Wipe", "Crossfade", "Blur", "Ripple"}) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) continue;
        list->setCurrentItem(found.front());
        Settle(50);
        slider->setSliderDown(true);
        const double c0 = CpuMs();
        const auto t0 = Clock::now();
        int frames = 0;
        for (int v = 1; v <= 500; ++v, ++frames) {
            slider->setValue(v);
            // The events a real drag brings between two moves.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        const double ms = Ms(Clock::now() - t0);
        const double used = CpuMs() - c0;
        slider->setSliderDown(false);
        std::printf("dragging the slider, %s (view %dx%d), %-10s %6.1f frames/s, CPU %.2f ms per frame\n", size,
                    view->m_nOutWidth, view->m_nOutHeight, name, frames * 1000.0 / ms, used / frames);
    }
}

void RunInsideSheet() {
    CTavrinDoc* doc = TavrinApp()->m_pDoc;
    CTavrinView* view = TavrinApp()->m_pView;
    if (!doc || !doc->m_pSheet || !view) {
        std::printf("the sheet did not open\n");
        PostQuitMessage(1);
        return;
    }
    CTavrinPageTransform& page = doc->m_pSheet->m_pageTransform;
    Settle(500);
    Choosing(page, view, "own size");
    Dragging(page, view, "own size");
    SizeView(view, 1920, 1080);
    view->UpdateWindow();
    Settle(300);
    Choosing(page, view, "1920x1080");
    Dragging(page, view, "1920x1080");
    std::fflush(stdout);
    doc->m_pSheet->EndDialog(IDCANCEL);
    QTimer::singleShot(200, qApp, [] { PostQuitMessage(0); });
}

void Schedule() {
    // Once the window is up and the sample plays: the sheet opens on the
    // transform page, and the figures are taken inside its modal loop.
    QTimer::singleShot(1500, qApp, [] {
        CTavrinDoc* doc = TavrinApp()->m_pDoc;
        if (!doc) return;
        doc->m_nActivePage = 2;
        QTimer::singleShot(300, qApp, [] { RunInsideSheet(); });
        doc->OnControl();
    });
}
Q_COREAPP_STARTUP_FUNCTION(Schedule)

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    if (argc > 1) g_filter = argv[1];
    if (argc > 2) args.push_back(argv[2]);
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
