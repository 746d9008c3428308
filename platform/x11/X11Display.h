#pragma once

// Connections of our own to the X server of $DISPLAY, beside Qt's: each
// opened here, with one policy for the errors of its requests.

#include <X11/Xlib.h>

#include <memory>

namespace x11 {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
// A connection that is closed when it goes.
using OwnDisplay = std::unique_ptr<Display, DisplayCloser>;

// What the errors of a connection's requests do.
enum class XErrors {
  // Xlib's default: an error ends the process.
  kEndTheProcess,
  // Ignored: the connection acts on windows of other programs, which may
  // vanish between a request and its answer. The handler is the process's,
  // for every Xlib connection in it.
  kIgnored,
};

// A new connection; null when no display is reachable.
OwnDisplay OpenDisplay(XErrors errors);

}  // namespace x11
