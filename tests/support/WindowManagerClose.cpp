/*
 * Builds a WM_PROTOCOLS client message carrying the WM_DELETE_WINDOW atom and sends it, on a
 * display connection of its own, to the window's X id.
 */
#include "tests/support/WindowManagerClose.h"

#include "platform/window/NativeWindow.h"
#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>

namespace testing_support {

bool SendWindowManagerClose(HWND hwnd) {
  const std::uint32_t window = NativeWindowId(hwnd, false);
  // 0 means the handle has no X window.
  if (window == 0) return false;
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  Display* display = connection.get();
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask delivers the event to the client that created the window; the result says
  // only that the request was made.
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  // Flushed before returning, since otherwise the event waits in Xlib's output buffer.
  XFlush(display);
  return sent;
}

}  // namespace testing_support
