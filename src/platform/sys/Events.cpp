#include "platform/sys/Events.h"

#include "platform/sys/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Opened once, at the first event. A FIFO with nobody reading it yet would
// block the open, so it is opened without waiting and the program goes on
// without events if nobody reads; a watcher opens it for reading first.
int OpenStream() {
    const char* path = std::getenv("POMREL_EVENTS");
    if (!path || !*path) return -1;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOG_ERROR("events", "no events: cannot open \"%s\": %s", path, std::strerror(errno));
        return -1;
    }
    // Writes block from here on: an event is never dropped for a slow reader.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int Stream() {
    static const int fd = OpenStream();
    return fd;
}

std::mutex& StreamLock() {
    static std::mutex lock;
    return lock;
}

std::uint64_t g_count = 0;  // under StreamLock

void AppendOneLine(std::string& line, std::string_view text) {
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
}

void WriteAll(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            LOG_ERROR("events", "an event could not be written: %s", std::strerror(errno));
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

bool EventsWatched() { return Stream() >= 0; }

void PostEvent(std::string_view kind, std::string_view detail) {
    const int fd = Stream();
    if (fd < 0) return;
    std::lock_guard lock(StreamLock());
    std::string line = std::to_string(++g_count);
    line += ' ';
    AppendOneLine(line, kind);
    if (!detail.empty()) {
        line += ' ';
        AppendOneLine(line, detail);
    }
    line += '\n';
    WriteAll(fd, line);
}

void PostEventF(std::string_view kind, const char* format, ...) {
    if (!EventsWatched()) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PostEvent(kind, text);
}

}  // namespace platform
