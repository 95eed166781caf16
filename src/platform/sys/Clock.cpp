/*
 * Builds both calls on the standard library; the cast to DWORD drops the higher bits, so the count
 * wraps.
 */
#include "platform/sys/Clock.h"

#include <chrono>
#include <thread>

DWORD timeGetTime() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
