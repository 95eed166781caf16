// Platform-internal: the state behind the message-queue primitives.
#pragma once

#include "platform/afx/Messages.h"

namespace platform {

// Marks a timer tick or other activity that is not a message of its own.
inline constexpr UINT WM_SYSTIMER = 0x0118;

struct LoopState {
    bool quit = false;
    int exitCode = 0;
    // Input was already handled by a wait or peek; the next pump takes it.
    bool pendingPumped = false;
    // A message was dispatched since the last pump read it.
    bool sawMessage = false;
    MSG last;
};

LoopState& Loop();
// Every message dispatched to a window passes here.
void NoteMessage(const MSG& msg);
// Handles what the user interface has queued, without waiting; true when
// anything was handled.
bool ProcessPending();
// Blocks until the user interface has something, handles it.
void ProcessBlocking();
// Installs the key gate that runs the application's PreTranslateMessage.
void InstallInputFilter();

}  // namespace platform
