#include "setup_common/window/ShadowDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace Velnix {

namespace {

// A short-lived connection of its own: the shadow asks rarely, and Qt's
// connection is not to be shared.
class DisplayConnection {
 public:
  DisplayConnection() : m_display(XOpenDisplay(nullptr)) {}
  ~DisplayConnection() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;
  Display* Get() const { return m_display; }

 private:
  Display* m_display;
};

}  // namespace

bool IsCompositingManagerRunning() {
  DisplayConnection connection;
  Display* display = connection.Get();
  if (display == nullptr) return false;
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  Atom selection = XInternAtom(display, name.c_str(), False);
  return XGetSelectionOwner(display, selection) != None;
}

void StackBelow(std::uint32_t window, std::uint32_t sibling) {
  if (window == 0 || sibling == 0) return;
  DisplayConnection connection;
  Display* display = connection.Get();
  if (display == nullptr) return;
  XWindowChanges changes{};
  changes.sibling = sibling;
  changes.stack_mode = Below;
  // Under a reparenting window manager the two are not siblings; the
  // ICCCM request form lets the manager restack their frames instead.
  XReconfigureWMWindow(display, window, DefaultScreen(display), CWSibling | CWStackMode, &changes);
  XFlush(display);
}

}  // namespace Velnix
