// Where the time from process start to the first picture goes. Each mark
// writes "startup: <milestone> at <ms> ms" (milliseconds since the kernel
// started the process, so dynamic loading before main counts too) to the log
// at debug level, and to standard error when POMREL_REPORT_FIRST_FRAME is
// set (the start-up benchmark reads it there). The timeline closes with the
// first painted picture; later marks are ignored. Safe from any thread.
#pragma once

namespace platform {

void MarkStartup(const char* milestone);
// Closes the timeline with a last mark; returns false if it was closed already.
bool CloseStartup(const char* milestone);
// Milliseconds since the process started.
double MillisecondsSinceProcessStart();

// Slow work a layer can begin before the toolkit is up (the toolkit takes
// 100-200 ms to start): a layer adds its starter when the program is loaded,
// and the program's entry runs the starters first thing. A starter must be
// safe to call again later (the layer's own use still calls it) and must
// not wait.
void AddEarlyStart(void (*start)());
void RunEarlyStarts();

}  // namespace platform
