#pragma once

// What the window layer does on the X server itself: facts about other
// processes' windows and messages to them. Window ids are X11 window ids.
// Any thread (the connection is this module's own, guarded by a lock).

#include <cstdint>

#include "platform/types.h"

namespace x11 {

using WindowId = std::uint32_t;

bool WindowExists(WindowId window);

// Sends a window message to another process's window as a ClientMessage.
// The receiver accepts only the numbers meant to cross processes.
bool SendWindowMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace x11
