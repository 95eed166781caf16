/*
 * Times start-up milestones against the kernel's own record of when the process began. A mark goes
 * through Write, which takes the elapsed time and sends it to the log and, on request, to standard
 * error. One atomic flag, set by the closing mark, shuts out marks that begin afterwards.
 * Separately, a list of start functions is filled first and then run in the order of adding.
 */
#include "platform/sys/StartupClock.h"

#include "platform/sys/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace platform {
namespace {

std::atomic<bool> g_closed{false};

// The process's start in the boot-time clock, from /proc/self/stat field 22.
double ProcessStartMs() {
    static const double start = [] {
        std::ifstream stat("/proc/self/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name in field 2 may itself hold blanks or ')', so fields are counted from
        // after the last ')'.
        const auto close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) return -1.0;
        const char* p = text.c_str() + close + 2;  // field 3
        // Nineteen blanks are passed to get from field 3 to field 22.
        for (int field = 3; field < 22 && p; ++field) {
            p = std::strchr(p, ' ');
            if (p) ++p;
        }
        if (!p) return -1.0;
        const unsigned long long ticks = std::strtoull(p, nullptr, 10);
        // At 100 ticks a second, 12345 ticks become 123450 ms.
        return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }();
    return start;
}

void Write(const char* milestone) {
    const double at = MillisecondsSinceProcessStart();
    LOG_DEBUG("startup", "%s at %.0f ms", milestone, at);
    static const bool report = std::getenv("POMREL_REPORT_FIRST_FRAME") != nullptr;
    if (report) std::fprintf(stderr, "pomrel: startup %s at %.0f ms\n", milestone, at);
}

}  // namespace

double MillisecondsSinceProcessStart() {
    const double start = ProcessStartMs();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return start < 0 ? 0.0 : nowMs - start;
}

void MarkStartup(const char* milestone) {
    if (!g_closed.load(std::memory_order_relaxed)) Write(milestone);
}

bool CloseStartup(const char* milestone) {
    // The exchange lets exactly one of several racing callers see false and write the last mark.
    if (g_closed.exchange(true)) return false;
    Write(milestone);
    return true;
}

namespace {
std::vector<void (*)()>& EarlyStarts() {
    // Built on first use, so starters added while other files' statics initialise find a live
    // list.
    static std::vector<void (*)()> starts;
    return starts;
}
}  // namespace

void AddEarlyStart(void (*start)()) { EarlyStarts().push_back(start); }

void RunEarlyStarts() {
    for (auto start : EarlyStarts()) start();
}

}  // namespace platform
