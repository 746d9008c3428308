#pragma once

// The client's window helpers: finding the running instance's window by its
// property, sending a message to every window of a process, hiding and
// showing the desktop's task bar, and the tray record.

#include <vector>

#include "platform/text/CString.h"
#include "platform/types.h"

// Appends every top-level window of the display (topmost first, hidden ones
// included, other processes' too) that carries the property with a non-zero
// value. GUI thread.
void FindWindowWithProperty(const CString& propertyName, std::vector<HWND>& windows);

// The record that SendMessageToProcessWindows works through.
struct WindowMessageRecord {
  DWORD processId = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  HWND skip = nullptr;
};

// Enumeration callback (lParam: a WindowMessageRecord*): when `hwnd` belongs
// to the record's process and is not the window to skip it gets the message
// by SendMessage, and so does each of its child windows by the same rule.
// Always returns TRUE so that the enumeration goes on. GUI thread.
BOOL SendMessageToProcessWindows(HWND hwnd, LPARAM record);

// Mode 1 hides the desktop's task bars (its dock windows); any other mode
// shows them again. GUI thread.
void ShowTaskbar(int mode);
