#pragma once

// The window layer's own connection to the X server, separate from Qt's, so
// that it can be used from any thread without touching Qt's. Every use holds
// the lock for the duration of its requests.

#include <X11/Xlib.h>

#include <mutex>

namespace x11 {

class X11Connection {
 public:
  // Locks the process's connection; Get() is null when no display is
  // reachable.
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* Get() const { return m_display; }
  Atom Intern(const char* name) const;

 private:
  std::unique_lock<std::mutex> m_lock;
  Display* m_display = nullptr;
};

}  // namespace x11
