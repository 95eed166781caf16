/*
 * Writes leveled log lines to one sink. The level and the sink are each set up from the
 * environment on first use and then kept, so later changes to those variables have no effect. Log
 * filters by level, formats into a local buffer and takes a mutex only for the write.
 */
#include "platform/sys/Log.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {
namespace {

// Indexed by LogLevel's numeric value, so the order must follow the enum. The names must stay in
// lower case, because LogLevelFromName lowers only its input.
constexpr const char* kNames[] = {"off", "error", "warning", "info", "debug"};

LogLevel LevelFromEnvironment() {
    const char* word = std::getenv("POMREL_LOG");
    return word ? LogLevelFromName(word, LogLevel::Error) : LogLevel::Error;
}

std::atomic<LogLevel>& Level() {
    static std::atomic<LogLevel> level{LevelFromEnvironment()};
    return level;
}

// The sink is opened once; a log file that cannot be opened falls back to
// standard error rather than losing the lines.
std::FILE* Sink() {
    static std::FILE* sink = [] {
        const char* path = std::getenv("POMREL_LOG_FILE");
        std::FILE* f = (path && *path) ? std::fopen(path, "a") : nullptr;
        if (f) std::setvbuf(f, nullptr, _IOLBF, 0);
        return f ? f : stderr;
    }();
    return sink;
}

}  // namespace

LogLevel LogLevelFromName(std::string_view name, LogLevel fallback) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) {
        std::string_view candidate = kNames[i];
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(name[k])) == candidate[k];
        if (same) return static_cast<LogLevel>(i);
    }
    return fallback;
}

bool LogEnabled(LogLevel level) {
    // Off is the lowest value and would otherwise pass every comparison, so it is ruled out first.
    return level != LogLevel::Off && level <= Level().load(std::memory_order_relaxed);
}

LogLevel SetLogLevel(LogLevel level) { return Level().exchange(level); }

void Log(LogLevel level, const char* area, const char* format, ...) {
    if (!LogEnabled(level)) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 bytes is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(Sink(), "pomrel %s %s: %s\n", kNames[static_cast<int>(level)], area, text);
}

}  // namespace platform
