#pragma once

// System-wide hot keys in the Win32 manner (KeyGrabber does the work). GUI
// thread.

#include "platform/x11/KeyGrabber.h"

// False when the key cannot be grabbed (no display, or the id is in use for
// this window).
bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk);
bool UnregisterHotKey(HWND window, int id);
