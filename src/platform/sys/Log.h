// The program's log: leveled lines on standard error (or in the file named
// by POMREL_LOG_FILE). The level comes from POMREL_LOG (off, error, warning,
// info, debug); by default only errors are written. Users still get their
// messages through the message-box service; the log keeps the cause.
// Safe to call from any thread.
#pragma once

#include <string_view>

namespace platform {

enum class LogLevel { Off = 0, Error, Warning, Info, Debug };

// Whether a line of this level would be written (to skip costly formatting).
bool LogEnabled(LogLevel level);

// Writes one line "pomrel <level> <area>: <text>".
void Log(LogLevel level, const char* area, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Replaces the level chosen by the environment (tests); returns the old one.
LogLevel SetLogLevel(LogLevel level);
// The level a word names ("debug"), or fallback for an unknown word.
LogLevel LogLevelFromName(std::string_view name, LogLevel fallback);

}  // namespace platform

#define POMREL_LOG_AT(level, area, ...)                                                   \
    do {                                                                                   \
        if (::platform::LogEnabled(level)) ::platform::Log(level, area, __VA_ARGS__);     \
    } while (0)
#define LOG_ERROR(area, ...) POMREL_LOG_AT(::platform::LogLevel::Error, area, __VA_ARGS__)
#define LOG_WARNING(area, ...) POMREL_LOG_AT(::platform::LogLevel::Warning, area, __VA_ARGS__)
#define LOG_INFO(area, ...) POMREL_LOG_AT(::platform::LogLevel::Info, area, __VA_ARGS__)
#define LOG_DEBUG(area, ...) POMREL_LOG_AT(::platform::LogLevel::Debug, area, __VA_ARGS__)
