#include "platform/x11/X11Connection.h"

namespace x11 {
namespace {

std::mutex g_mutex;
Display* g_display = nullptr;

// Errors of requests on windows that vanished meanwhile are expected; they
// must not end the process as Xlib's default handler would.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11Connection::X11Connection() : m_lock(g_mutex) {
  if (g_display == nullptr) {
    g_display = XOpenDisplay(nullptr);
    if (g_display != nullptr) XSetErrorHandler(IgnoreErrors);
  }
  m_display = g_display;
}

X11Connection::~X11Connection() = default;

Atom X11Connection::Intern(const char* name) const {
  return m_display == nullptr ? None : XInternAtom(m_display, name, False);
}

}  // namespace x11
