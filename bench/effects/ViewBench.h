// What the effects benchmarks share: CPU clocks of the program and of the
// display server, and sizing the view exactly.
#pragma once

#include "effects/TavrinView.h"
#include "platform/afx/QtHandles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace view_bench {

inline double CpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU milliseconds the display server has used (its pid in XSERVER_PID),
// or 0 when it is not known.
inline double ServerCpuMs() {
    const char* pid = std::getenv("XSERVER_PID");
    if (!pid || !*pid) return 0;
    std::ifstream stat(std::string("/proc/") + pid + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Makes the view's client area exactly width x height.
inline void SizeView(CTavrinView* view, int width, int height) {
    QWidget* widget = platform::WidgetFromHandle(view->GetSafeHwnd());
    QWidget* top = widget->window();
    for (int attempt = 0; attempt < 20 && widget->size() != QSize(width, height); ++attempt) {
        top->resize(top->size() + QSize(width, height) - widget->size());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace view_bench
