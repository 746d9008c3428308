#pragma once

// Between handles and X11 window ids. GUI thread.

#include <cstdint>

#include "platform/types.h"

// The X11 id of the window's top-level native window (a foreign handle's own
// id). With `create`, a window of ours that has no native window yet gets
// one (hidden). 0 when there is none.
std::uint32_t NativeWindowId(HWND hwnd, bool create);

// Our handle for a native window of this process, else a foreign handle.
HWND HandleOfNativeWindow(std::uint32_t windowId);

// Our own handle for a native window, null when it is not ours.
HWND LocalHandleOfNativeWindow(std::uint32_t windowId);

// Gives a top-level window of ours no taskbar entry: a tool window's type
// and the skip-taskbar state, set on its native window (made when missing).
// Takes effect when the window is next mapped: call it before showing.
void MarkAsToolWindow(HWND hwnd);
