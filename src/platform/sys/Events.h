// The program's event stream, for whoever watches it run from outside: the
// end-to-end tests, a script, a bug report. When POMREL_EVENTS names a file
// (or a FIFO), each event is appended to it as one line
//
//     <n> <kind> <detail>
//
// n counts the events from 1; kind is one word (see docs/EVENTS.md for the
// list and what each detail holds); the detail is free text on one line
// (a line break in it is written as a blank). Unlike the log, events are a
// contract: a watcher may wait on them, so a kind or its detail changes only
// together with the document and the tests that read it. Unset, an event
// costs one check. Safe to call from any thread; each line is one write.
#pragma once

#include <string_view>

namespace platform {

// Whether anybody watches (POMREL_EVENTS is set and could be opened).
bool EventsWatched();

// Appends one event; does nothing when nobody watches.
void PostEvent(std::string_view kind, std::string_view detail = {});
// The same with a printf-style detail, formatted only when watched.
void PostEventF(std::string_view kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform
