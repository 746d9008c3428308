#include "platform/x11/X11Connection.h"

#include "platform/x11/X11Display.h"

namespace x11 {
namespace {

std::mutex g_mutex;
Display* g_display = nullptr;  // open as long as the process runs

}  // namespace

X11Connection::X11Connection() : m_lock(g_mutex) {
  // Errors of requests on windows that vanished meanwhile are expected.
  if (g_display == nullptr) g_display = OpenDisplay(XErrors::kIgnored).release();
  m_display = g_display;
}

X11Connection::~X11Connection() = default;

Atom X11Connection::Intern(const char* name) const {
  return m_display == nullptr ? None : XInternAtom(m_display, name, False);
}

}  // namespace x11
