// The keyboard as the display server sees it, read without handling any
// queued input: a loop that paints without returning to the run loop can
// still notice a key.
#pragma once

#include "platform/Types.h"

#include <functional>

// High bit (0x8000): the key is down now. Low bit (1): the key was pressed
// since the previous call for that key. Keys are the virtual keys of
// Messages.h (letters and digits as their upper-case characters). On a
// display server without key state (the offscreen platform) every key
// answers 0 unless a test set an answer.
SHORT GetAsyncKeyState(int virtualKey);

namespace platform {
// Answers GetAsyncKeyState instead of the display server; an empty function
// restores it. Returns the previous answer. For tests.
using AsyncKeyAnswer = std::function<SHORT(int virtualKey)>;
AsyncKeyAnswer SetAsyncKeyStateAnswer(AsyncKeyAnswer answer);
}  // namespace platform
