#pragma once

// What the window layer does on the X server itself: window properties,
// walks of the window tree, facts about and requests to other processes'
// windows, messages between processes, and the desktop's dock windows.
// Window ids are X11 window ids. Any thread (the connection is this module's
// own, guarded by a lock), except InstallMessageReceiver.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace x11 {

using WindowId = std::uint32_t;

bool WindowExists(WindowId window);

// Sends a window message to another process's window as a ClientMessage.
// Only the numbers meant to cross processes are sent.
bool SendWindowMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls `receive` on the GUI thread for every window message that another
// process sends to one of our windows and that is meant to cross processes.
// GUI thread; once per process (later calls replace the receiver).
void InstallMessageReceiver(std::function<void(WindowId, UINT, WPARAM, LPARAM)> receive);

// A 32-bit property, named in UTF-8, on a window.
bool SetWindowProperty(WindowId window, const std::string& name, std::int32_t value);
std::optional<std::int32_t> GetWindowProperty(WindowId window, const std::string& name);
bool RemoveWindowProperty(WindowId window, const std::string& name);

// The top-level windows of the display, topmost first, with the client
// windows that a window manager's frames hold counted as top-level; hidden
// (unmapped) windows included.
std::vector<WindowId> TopLevelWindows();

// Facts about a window of any process.
bool IsMapped(WindowId window);
bool IsIconic(WindowId window);
std::uint32_t ProcessId(WindowId window);  // 0 when the window does not say
bool GetFrameRect(WindowId window, RECT& rect);

// Marks a top-level window of ours as a tool window: its type becomes
// _NET_WM_WINDOW_TYPE_UTILITY and its state gains _NET_WM_STATE_SKIP_TASKBAR
// (and _NET_WM_STATE_SKIP_PAGER), so that the desktop gives it no taskbar
// entry. Window managers read both when a window is mapped: call it before.
bool MarkToolWindow(WindowId window);

// Requests to a window of any process.
bool MapWindow(WindowId window);
bool UnmapWindow(WindowId window);
bool IconifyWindow(WindowId window);
bool ActivateWindow(WindowId window);

// Every top-level window whose type is _NET_WM_WINDOW_TYPE_DOCK (panels,
// docks, task bars), mapped or not.
std::vector<WindowId> DockWindows();

// True while the screen's compositing-manager selection (_NET_WM_CM_S<n>)
// has an owner: only then can a translucent window blend with what lies
// under it.
bool IsCompositingManagerRunning();

// Restacks `window` directly below `sibling` (under a reparenting window
// manager, their frames).
bool StackBelow(WindowId window, WindowId sibling);

}  // namespace x11
