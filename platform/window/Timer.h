#pragma once

// Timers in the Win32 manner. A window timer sends WM_TIMER (wParam: the id)
// to its window; a thread timer (no window) calls its procedure. Expiries run
// on the GUI thread in whatever event loop is turning, nested modal loops
// included, and never pile up: an expiry not yet handled absorbs the next.
// A timer killed or re-armed before its queued expiry runs calls nobody for
// that expiry. GUI thread only.

#include <cstdint>

#include "platform/types.h"

using UINT_PTR = std::uintptr_t;
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD tickCount);

// With a window: arms (or re-arms) the window's timer `id` and returns `id`.
// Without a window: `id` 0 creates a thread timer and returns its new id; the
// id of a running thread timer re-arms that timer with the new period and
// keeps its id. Returns 0 on failure (window gone, no application).
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);

// Stops the timer; false when there was none.
bool KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds since an arbitrary start (monotonic), wrapping at 2^32. Any thread.
DWORD GetTickCount();
