// A bounded wait of the graph (an address that connects slowly, a stream that
// trickles) during which the program's windows still repaint and Esc cancels.
//
// The program is single-threaded as its code sees it, and a wait inside an
// open must not let another command in: while it waits, only painting and
// window-system housekeeping are processed. User input (Esc, which ends the
// wait, aside) and messages the program posted meanwhile are held and
// delivered in their order when the wait ends, as a queue would hold them;
// timer ticks are skipped (they come again). So no handler of the program
// runs during the wait except its painting, and nothing is lost.
#pragma once

#include <chrono>
#include <functional>

namespace platform::media {

enum class WaitEnd { Done, TimedOut, Cancelled };

// Calls finished(slice) until it returns true, the bound passes or the user
// presses Esc; finished waits for at most `slice` itself. Without a user
// interface (or off its thread) it simply waits.
WaitEnd WaitWhilePainting(std::chrono::milliseconds bound,
                          const std::function<bool(std::chrono::milliseconds slice)>& finished);

}  // namespace platform::media
