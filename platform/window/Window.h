#pragma once

// Windows and their messages. An HWND names a live window in the window
// layer's table; it never dangles: once the window is destroyed the handle is
// simply no longer valid, and it is never given to another window.
//
// Threads: windows live on the GUI thread (the thread of the Qt application
// object). Functions marked "any thread" may be called from workers; all
// others are for the GUI thread.

#include <functional>

#include "platform/text/CString.h"
#include "platform/types.h"

// Receives every message of one window, on the GUI thread. What it does not
// handle it passes to DefWindowProc.
using MessageHandler = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;

// True while `hwnd` names a live window of this process, or an existing
// window of another process on the display. Any thread.
bool IsWindow(HWND hwnd);

// Queues the message to the window's thread and returns at once. A message
// whose window is gone by the time it would be handled is dropped. False when
// the window does not exist or no application runs. Any thread. For a window
// of another process only the numbers meant to cross processes are delivered.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues `work` behind the next paint of `hwnd`'s window (a repaint is asked
// for): it runs once the window has really been painted - also when that
// paint waits for the window to be mapped - and then as work posted through
// the dispatch gate runs (GuiThreadPost.h). For work that keeps the GUI thread busy and must not hold back
// what a window is about to show. A hidden window is not waited for; work
// whose window goes before its paint is dropped. False when the window does
// not exist. GUI thread.
bool PostToGuiThreadAfterPaint(HWND hwnd, std::function<void()> work);

// Hands the message to the window's handler and returns its result; 0 when
// the window does not exist. On the GUI thread this is a direct call; from
// another thread the caller blocks until the GUI thread has handled it.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The default handling of a message: WM_CLOSE destroys the window,
// WM_SETTEXT sets the title (lParam: const char16_t*), WM_SYSCOMMAND
// minimises, maximises, restores or closes; everything else returns 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Destroys the window: sends WM_DESTROY, invalidates the handle, sends
// WM_NCDESTROY (the handler's last message) and deletes the window's widget
// once control returns to the event loop.
bool DestroyWindow(HWND hwnd);

// The window's title. SetWindowText may be called from any thread.
bool SetWindowText(HWND hwnd, const CString& text);
CString GetWindowText(HWND hwnd);

// True while a handler runs for a message that came through PostMessage
// (not for messages it sends meanwhile). GUI thread.
bool IsPostedMessage();

// True on the thread that owns the windows. Any thread.
bool IsGuiThread();
