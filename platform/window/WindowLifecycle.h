#pragma once

// Hooks that the window table calls when a window has been destroyed, so
// that what hangs on the window (its modal loop, its timers) ends with it.

#include "platform/types.h"

void EndModalLoopOfDestroyedWindow(HWND hwnd);
void KillTimersOfDestroyedWindow(HWND hwnd);
