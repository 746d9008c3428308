#pragma once

// A desktop as users have it, on the test's own X display: the openbox
// window manager and, when asked, the xcompmgr compositing manager, started
// for as long as the object lives. Window tests use it where a window
// manager decides what a window's request comes to (maximising, sizes) or
// where the picture on the screen depends on compositing (drop shadows).

#include <QImage>
#include <QRect>
#include <QSize>

#include <string>

#include <sys/types.h>

#include "platform/types.h"

namespace testing_support {

class DesktopSession {
 public:
  enum class Compositing { kNone, kXcompmgr };

  // Starts the managers and waits (with a deadline) until they have taken
  // the screen, the window manager framing a window shown (a window of the
  // test's own, shown and gone again); Ready() tells whether they did.
  explicit DesktopSession(Compositing compositing = Compositing::kNone);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool Ready() const { return m_ready; }

 private:
  pid_t m_windowManager = -1;
  pid_t m_compositor = -1;
  bool m_ready = false;
};

// The size of the window's top-level X window as the X server has it (what
// the window manager made of the program's requests).
QSize ScreenSizeOf(HWND hwnd);

// Asks the window manager to maximise the window, as `wmctrl -b
// add,maximized_vert,maximized_horz` does for a user, waits until the
// manager has handled the request and returns the window's size on the
// screen afterwards (the X server's geometry of its top-level window).
QSize SizeAfterMaximiseRequest(HWND hwnd);

// The screen as the X server shows it, compositing included (the root
// window's contents).
QImage GrabRootWindow();
// Its part inside `area`. Read through a connection of its own to the X
// server, so any thread may call it, and the Qt application's thread does
// not wait for the X server meanwhile.
QImage GrabRootArea(const QRect& area);

// Reads a drop shadow on the screen around a window (its rectangle on the
// screen): along each of its four edges, from the middle of the edge
// outwards, the screen must grow lighter step by step over `size` pixels,
// and clearly so: darkest at the window's edge, fading to the background.
// Empty when it does; otherwise what was found.
std::string ShadowFadeFault(const QImage& screen, const QRect& window, int size);

// Reads the drop shadow around the window (`size` being its size) on the
// screen as ShadowFadeFault does, until it fades as the compositor paints in
// its own time (a limit only ends a test where it never does): empty once it
// fades, otherwise what was last found.
// `picture` gets the screen around the window, its shadow included.
std::string WaitForShadowFade(HWND hwnd, QSize size, int shadow, QImage* picture);

}  // namespace testing_support
