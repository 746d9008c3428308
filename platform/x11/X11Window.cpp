#include "platform/x11/X11Window.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "platform/window/CrossProcessMessages.h"
#include "platform/x11/X11Connection.h"

namespace x11 {
namespace {

bool Exists(Display* display, WindowId window, XWindowAttributes* attributes = nullptr) {
  XWindowAttributes local;
  return window != 0 && XGetWindowAttributes(display, window, attributes ? attributes : &local) != 0;
}

// Reads a property of 32-bit items; empty when absent or of another format.
std::vector<long> ReadLongs(Display* display, WindowId window, Atom property) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      auto* items = reinterpret_cast<long*>(data);
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

bool HasProperty(Display* display, WindowId window, Atom property) {
  int count = 0;
  Atom* atoms = XListProperties(display, window, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = atoms[i] == property;
  if (atoms != nullptr) XFree(atoms);
  return found;
}

std::vector<WindowId> Children(Display* display, WindowId window) {
  std::vector<WindowId> children;
  Window root = 0;
  Window parent = 0;
  Window* items = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &items, &count) != 0) {
    // XQueryTree lists bottom to top; callers want topmost first.
    for (unsigned int i = count; i > 0; --i) children.push_back(static_cast<WindowId>(items[i - 1]));
    if (items != nullptr) XFree(items);
  }
  return children;
}

// A window manager's frame holds the client window (the one carrying
// WM_STATE) somewhere below it.
WindowId FindClient(Display* display, WindowId window, Atom wmState, int depth) {
  if (HasProperty(display, window, wmState)) return window;
  if (depth == 0) return 0;
  for (WindowId child : Children(display, window)) {
    if (WindowId client = FindClient(display, child, wmState, depth - 1)) return client;
  }
  return 0;
}

bool SendRootMessage(Display* display, WindowId window, Atom type, long d0, long d1, long d2) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = d0;
  event.xclient.data.l[1] = d1;
  event.xclient.data.l[2] = d2;
  Status sent =
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return sent != 0;
}

}  // namespace

bool WindowExists(WindowId window) {
  X11Connection x;
  return x.Get() != nullptr && Exists(x.Get(), window);
}

bool SendWindowMessage(WindowId window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsCrossProcessMessage(message)) return false;
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x.Intern(kWindowMessageAtom);
  event.xclient.format = 32;
  // The parameters travel as their signed 32-bit values, as they did
  // between processes on the original system.
  event.xclient.data.l[0] = static_cast<long>(message);
  event.xclient.data.l[1] = static_cast<long>(static_cast<std::int32_t>(wParam));
  event.xclient.data.l[2] = static_cast<long>(static_cast<std::int32_t>(lParam));
  event.xclient.data.l[3] = static_cast<long>(getpid());
  Status sent = XSendEvent(x.Get(), window, False, NoEventMask, &event);
  XSync(x.Get(), False);
  return sent != 0;
}

bool SetWindowProperty(WindowId window, const std::string& name, std::int32_t value) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window) || name.empty()) return false;
  long item = value;
  XChangeProperty(x.Get(), window, x.Intern(name.c_str()), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&item), 1);
  XSync(x.Get(), False);
  return true;
}

std::optional<std::int32_t> GetWindowProperty(WindowId window, const std::string& name) {
  X11Connection x;
  if (x.Get() == nullptr || name.empty()) return std::nullopt;
  Atom atom = XInternAtom(x.Get(), name.c_str(), True);
  if (atom == None) return std::nullopt;
  auto values = ReadLongs(x.Get(), window, atom);
  if (values.empty()) return std::nullopt;
  return static_cast<std::int32_t>(values.front());
}

bool MarkToolWindow(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  long type = static_cast<long>(x.Intern("_NET_WM_WINDOW_TYPE_UTILITY"));
  XChangeProperty(x.Get(), window, x.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  Atom stateProperty = x.Intern("_NET_WM_STATE");
  std::vector<long> states = ReadLongs(x.Get(), window, stateProperty);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    long atom = static_cast<long>(x.Intern(name));
    if (std::find(states.begin(), states.end(), atom) == states.end()) states.push_back(atom);
  }
  XChangeProperty(x.Get(), window, stateProperty, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
  XSync(x.Get(), False);
  return true;
}

bool RemoveWindowProperty(WindowId window, const std::string& name) {
  X11Connection x;
  if (x.Get() == nullptr || name.empty()) return false;
  Atom atom = XInternAtom(x.Get(), name.c_str(), True);
  if (atom == None) return false;
  XDeleteProperty(x.Get(), window, atom);
  XSync(x.Get(), False);
  return true;
}

std::vector<WindowId> TopLevelWindows() {
  X11Connection x;
  std::vector<WindowId> windows;
  if (x.Get() == nullptr) return windows;
  Atom wmState = x.Intern("WM_STATE");
  for (WindowId child : Children(x.Get(), DefaultRootWindow(x.Get()))) {
    // Without a window manager (or for an unmapped client) the child is the
    // client itself; under one, the client sits inside the frame.
    WindowId client = FindClient(x.Get(), child, wmState, 2);
    windows.push_back(client != 0 ? client : child);
  }
  return windows;
}

bool IsMapped(WindowId window) {
  X11Connection x;
  XWindowAttributes attributes;
  return x.Get() != nullptr && Exists(x.Get(), window, &attributes) && attributes.map_state == IsViewable;
}

bool IsIconic(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr) return false;
  auto state = ReadLongs(x.Get(), window, x.Intern("WM_STATE"));
  if (!state.empty() && state.front() == IconicState) return true;
  Atom hidden = x.Intern("_NET_WM_STATE_HIDDEN");
  for (long atom : ReadLongs(x.Get(), window, x.Intern("_NET_WM_STATE"))) {
    if (static_cast<Atom>(atom) == hidden) return true;
  }
  return false;
}

std::uint32_t ProcessId(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr) return 0;
  auto pid = ReadLongs(x.Get(), window, x.Intern("_NET_WM_PID"));
  return pid.empty() ? 0 : static_cast<std::uint32_t>(pid.front());
}

bool GetFrameRect(WindowId window, RECT& rect) {
  X11Connection x;
  XWindowAttributes attributes;
  if (x.Get() == nullptr || !Exists(x.Get(), window, &attributes)) return false;
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(x.Get(), window, attributes.root, 0, 0, &left, &top, &child);
  rect = RECT{left, top, left + attributes.width, top + attributes.height};
  return true;
}

bool MapWindow(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  XMapWindow(x.Get(), window);
  XSync(x.Get(), False);
  return true;
}

bool UnmapWindow(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  XUnmapWindow(x.Get(), window);
  XSync(x.Get(), False);
  return true;
}

bool IconifyWindow(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  Status done = XIconifyWindow(x.Get(), window, DefaultScreen(x.Get()));
  XSync(x.Get(), False);
  return done != 0;
}

bool ActivateWindow(WindowId window) {
  X11Connection x;
  if (x.Get() == nullptr || !Exists(x.Get(), window)) return false;
  XMapRaised(x.Get(), window);
  // Source indication 2: a request on the user's behalf (a pager's), which
  // window managers honour even without a recent user time.
  return SendRootMessage(x.Get(), window, x.Intern("_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
}

std::vector<WindowId> DockWindows() {
  std::vector<WindowId> docks;
  std::vector<WindowId> candidates = TopLevelWindows();
  X11Connection x;
  if (x.Get() == nullptr) return docks;
  Atom typeProperty = x.Intern("_NET_WM_WINDOW_TYPE");
  Atom dock = x.Intern("_NET_WM_WINDOW_TYPE_DOCK");
  for (WindowId window : candidates) {
    for (long type : ReadLongs(x.Get(), window, typeProperty)) {
      if (static_cast<Atom>(type) == dock) {
        docks.push_back(window);
        break;
      }
    }
  }
  return docks;
}

bool IsCompositingManagerRunning() {
  X11Connection x;
  if (x.Get() == nullptr) return false;
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(x.Get()));
  return XGetSelectionOwner(x.Get(), x.Intern(name.c_str())) != None;
}

bool StackBelow(WindowId window, WindowId sibling) {
  X11Connection x;
  if (x.Get() == nullptr || window == 0 || sibling == 0) return false;
  XWindowChanges changes{};
  changes.sibling = sibling;
  changes.stack_mode = Below;
  // Under a reparenting window manager the two are not siblings; the
  // ICCCM request form lets the manager restack their frames instead.
  XReconfigureWMWindow(x.Get(), window, DefaultScreen(x.Get()), CWSibling | CWStackMode, &changes);
  XFlush(x.Get());
  return true;
}

}  // namespace x11
