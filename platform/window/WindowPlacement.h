#pragma once

// Showing, enabling, placing and ordering windows, in the Win32 manner. Each
// works on this process's windows and, where it makes sense across
// processes (visibility, minimised state, restore, bring to front), on
// another process's window too. GUI thread only.

#include "platform/types.h"

// SetWindowPos: the window to put `hwnd` behind, or one of these.
inline HWND const HWND_TOP = reinterpret_cast<HWND>(0);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Returns whether the window was disabled before. A disabled window takes no
// mouse or keyboard input.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);

// SW_* commands; returns whether the window was visible before. Sends
// WM_SHOWWINDOW to our windows when their visibility changes.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// Centres the window over its owner when the owner is visible, otherwise on
// the screen's available area.
void CenterWindow(HWND hwnd, HWND relativeTo = nullptr);

bool SetForegroundWindow(HWND hwnd);
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height);
bool IsWindowTopmost(HWND hwnd);

// Frame rectangle in screen coordinates; client rectangle from (0, 0).
bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool ScreenToClient(HWND hwnd, POINT* point);
bool ClientToScreen(HWND hwnd, POINT* point);

// The process that owns the window (0 when unknown). Any thread for our
// own windows.
DWORD GetWindowProcessId(HWND hwnd);

// Screen facts: SM_CXSCREEN / SM_CYSCREEN give the primary screen's size.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// The mouse position in screen coordinates.
bool GetCursorPos(POINT* point);
