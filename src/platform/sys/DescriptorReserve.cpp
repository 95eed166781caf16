/*
 * Keeps up to 16 descriptors open on /dev/null in one process-wide array. Holding tops it up and
 * releasing empties it from the end, both under one lock, so either may be called repeatedly.
 */
#include "platform/sys/DescriptorReserve.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace platform {

namespace {
constexpr std::size_t kReserve = 16;

struct Reserve {
    std::mutex lock;
    std::array<int, kReserve> fds{};
    std::size_t held = 0;
};

Reserve& TheReserve() {
    static Reserve reserve;
    return reserve;
}
}  // namespace

void HoldDescriptorReserve() {
    Reserve& r = TheReserve();
    std::lock_guard guard(r.lock);
    while (r.held < kReserve) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A failed open ends the filling; held counts just the descriptors really open.
        if (fd < 0) break;
        r.fds[r.held++] = fd;
    }
}

void ReleaseDescriptorReserve() {
    Reserve& r = TheReserve();
    std::lock_guard guard(r.lock);
    while (r.held > 0) ::close(r.fds[--r.held]);
}

}  // namespace platform
