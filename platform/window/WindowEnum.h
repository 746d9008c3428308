#pragma once

// Enumeration of windows. GUI thread.

#include <functional>
#include <vector>

#include "platform/types.h"

// Every top-level window of the display, topmost first, hidden ones
// included: this process's windows as their own handles, other processes'
// windows as foreign handles. The callback returns false to stop.
void EnumWindows(const std::function<bool(HWND)>& callback);

// Every top-level window of this process (all of them belong to the GUI
// thread), hidden ones included, in no set order. Unlike EnumWindows it
// asks the display nothing: it costs no round trips to the X server.
void EnumThreadWindows(const std::function<bool(HWND)>& callback);

// Every registered descendant window of one of this process's windows.
void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback);

// The Win32 form: the procedure gets each window and `lParam`; it returns
// FALSE to stop.
using WNDENUMPROC = BOOL (*)(HWND hwnd, LPARAM lParam);
void EnumWindows(WNDENUMPROC proc, LPARAM lParam);
void EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
