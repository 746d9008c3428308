#pragma once

// Modal loops: a nested event loop that runs while a window is up, with its
// owner disabled. Loops nest (a message box over a modal dialog); each
// returns when its own window ends. GUI thread only.

#include "platform/types.h"

// Shows `hwnd`, disables `owner` (when given and enabled) and turns a nested
// event loop until the window is destroyed or EndModalLoop is called for it.
// The owner is enabled again before the result is returned. Returns the
// result given to EndModalLoop or SetModalResult, 0 when none was given, -1
// when `hwnd` is not a window.
int RunModalLoop(HWND hwnd, HWND owner);

// Records the value that the window's modal loop returns when the window is
// destroyed. A value recorded while no loop runs for the window is dropped
// when one starts.
void SetModalResult(HWND hwnd, int result);

// Ends the window's modal loop with `result`, leaving the window as it is.
void EndModalLoop(HWND hwnd, int result);

// True while a modal loop runs for `hwnd`.
bool IsInModalLoop(HWND hwnd);
