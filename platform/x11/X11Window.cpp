#include "platform/x11/X11Window.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/window/CrossProcessMessages.h"
#include "platform/x11/X11Connection.h"

namespace x11 {

bool WindowExists(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || window == 0) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(x.Get(), window, &attributes) != 0;
}

bool SendWindowMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsCrossProcessMessage(message)) return false;
  X11Connection x;
  if (x.Get() == nullptr || window == 0) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x.Get(), window, &attributes) == 0) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x.Intern(kWindowMessageAtom);
  event.xclient.format = 32;
  // The parameters travel as their signed 32-bit values, as they would
  // between processes on the original system.
  event.xclient.data.l[0] = static_cast<long>(message);
  event.xclient.data.l[1] = static_cast<long>(static_cast<std::int32_t>(wParam));
  event.xclient.data.l[2] = static_cast<long>(static_cast<std::int32_t>(lParam));
  event.xclient.data.l[3] = static_cast<long>(getpid());
  Status sent = XSendEvent(x.Get(), window, False, NoEventMask, &event);
  XSync(x.Get(), False);
  return sent != 0;
}

}  // namespace x11
