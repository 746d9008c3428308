/*
 * Claims the screen's compositing-manager selection over its own X connection, using a 1x1 window
 * placed off screen, and gives the selection up again on destruction. The selection name is built
 * from the default screen number. If the display cannot be opened, the constructor and destructor
 * do nothing and IsOwner returns false.
 */
#include "tests/updater/window/FakeCompositor.h"

#include <X11/Xlib.h>

#include "platform/x11/X11Display.h"

#include <string>

namespace testing_support {

struct FakeCompositor::State {
  x11::OwnDisplay connection;
  Display* display = nullptr;  // the connection's
  Window window = 0;
  Atom selection = 0;
};

FakeCompositor::FakeCompositor() : m_state(std::make_unique<State>()) {
  m_state->connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  m_state->display = m_state->connection.get();
  if (m_state->display == nullptr) return;
  Display* display = m_state->display;
  std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  m_state->selection = XInternAtom(display, name.c_str(), False);
  m_state->window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, m_state->selection, m_state->window, CurrentTime);
  // XSync waits until the server has handled the ownership change, so a client that asks for the
  // owner right after construction already finds this window.
  XSync(display, False);
}

FakeCompositor::~FakeCompositor() {
  if (m_state->display == nullptr) return;
  XSetSelectionOwner(m_state->display, m_state->selection, None, CurrentTime);
  XDestroyWindow(m_state->display, m_state->window);
}

bool FakeCompositor::IsOwner() const {
  return m_state->display != nullptr && XGetSelectionOwner(m_state->display, m_state->selection) == m_state->window;
}

}  // namespace testing_support
