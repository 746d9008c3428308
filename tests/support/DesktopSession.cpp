#include "tests/support/DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/NativeWindow.h"
#include "platform/window/WindowPlacement.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace testing_support {

namespace {

// The limit of each wait here: it only ends a test whose state never comes (a
// sanitized build on a busy machine starts a manager, or paints, many times
// slower than a quiet one).
constexpr int kHangLimitMs = 60000;

// Started without a shell, its output thrown away.
pid_t Spawn(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

bool Running(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, WNOHANG) == 0;
}

// A window manager that follows the freedesktop conventions names its check
// window on the root once it manages the screen.
bool WindowManagerRuns(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

// Whether no client of the X server manages its windows: a window manager
// holds the root's substructure redirect (one client at a time may), and a
// manager that has ended holds it until the server has dealt with its
// connection. Asked by taking the redirect, and giving it back at once.
bool NoWindowManagerHoldsTheScreen() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool free = false;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &redirect));
    free = error == nullptr;
    std::free(error);
    const std::uint32_t none = 0;
    std::free(xcb_request_check(connection,
                                xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &none)));
  }
  xcb_disconnect(connection);
  return free;
}

// The child of the root that holds `window`: the window itself, or the frame
// that a window manager put it in.
Window TopLevelOf(Display* display, Window window) {
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

bool IsChildOfTheRoot(Display* display, Window window) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && !found; ++i) found = children[i] == window;
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Whether the window manager has taken `probe`, a window of ours shown before
// it started, and handles the windows shown from now on: a manager takes the
// windows already on the screen at the end of its start, putting each in a
// frame of its own (the window's parent is no longer the root), and handles
// the requests of windows shown afterwards. Once the probe has gone again, so
// has its frame. `managerRuns` ends the waits early.
bool WindowManagerTakes(Display* display, Window probe, const std::function<bool()>& managerRuns) {
  Window frame = probe;
  const bool framed =
      ProcessEventsUntil([&] { return !managerRuns() || (frame = TopLevelOf(display, probe)) != probe; },
                         kHangLimitMs) &&
      managerRuns() && frame != None;
  XDestroyWindow(display, probe);
  XFlush(display);
  return framed &&
         ProcessEventsUntil([&] { return !managerRuns() || !IsChildOfTheRoot(display, frame); }, kHangLimitMs) &&
         managerRuns();
}

std::string WindowIdText(HWND hwnd) { return std::to_string(NativeWindowId(hwnd, false)); }

}  // namespace

DesktopSession::DesktopSession(Compositing compositing) {
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  Display* display = connection.get();
  if (display == nullptr) return;
  // The manager of an earlier session on this display may still hold the
  // screen: the new one would not start, and a window shown meanwhile would
  // be shown to a manager that is gone.
  if (!ProcessEventsUntil(NoWindowManagerHoldsTheScreen, kHangLimitMs)) return;
  // Naming its check window does not make openbox ready: a window shown
  // while it still starts stayed unshown, its request never handled. A
  // window shown now, before the manager starts, is on the screen at once,
  // and taking it is among the last things the manager does as it starts.
  const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XMapWindow(display, probe);
  XSync(display, False);
  m_windowManager = Spawn({"openbox", "--sm-disable"});
  const auto managerRuns = [this] { return Running(m_windowManager); };
  bool ready = ProcessEventsUntil([&] { return !managerRuns() || WindowManagerRuns(display); }, kHangLimitMs) &&
               WindowManagerTakes(display, probe, managerRuns);
  if (ready && compositing == Compositing::kXcompmgr) {
    m_compositor = Spawn({"xcompmgr"});
    ready = ProcessEventsUntil([&] { return !Running(m_compositor) || x11::IsCompositingManagerRunning(); },
                               kHangLimitMs) &&
            Running(m_compositor);
  }
  m_ready = ready;
}

DesktopSession::~DesktopSession() {
  End(m_compositor);
  End(m_windowManager);
}

QSize ScreenSizeOf(HWND hwnd) {
  QSize size;
  if (x11::OwnDisplay display = x11::OpenDisplay(x11::XErrors::kEndTheProcess)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), static_cast<Window>(NativeWindowId(hwnd, false)), &attributes) != 0) {
      size = QSize(attributes.width, attributes.height);
    }
  }
  return size;
}

QSize SizeAfterMaximiseRequest(HWND hwnd) {
  const std::string id = WindowIdText(hwnd);
  RunShell("wmctrl -i -r " + id + " -b add,maximized_vert,maximized_horz");
  // The manager handles its clients' requests in order: once the request
  // sent after it shows, the maximise request has been dealt with.
  RunShell("wmctrl -i -r " + id + " -b add,above");
  ProcessEventsUntil(
      [&] { return RunShell("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos; },
      10000);
  RunShell("wmctrl -i -r " + id + " -b remove,above");
  return ScreenSizeOf(hwnd);
}

QImage GrabRootWindow() {
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  if (connection == nullptr) return QImage();
  XWindowAttributes attributes{};
  XGetWindowAttributes(connection.get(), DefaultRootWindow(connection.get()), &attributes);
  return GrabRootArea(QRect(0, 0, attributes.width, attributes.height));
}

QImage GrabRootArea(const QRect& area) {
  QImage shot;
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  Display* display = connection.get();
  if (display == nullptr || area.isEmpty()) return shot;
  if (XImage* image =
          XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), static_cast<unsigned>(area.width()),
                    static_cast<unsigned>(area.height()), AllPlanes, ZPixmap)) {
    shot = QImage(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
      for (int x = 0; x < area.width(); ++x) line[x] = static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u;
    }
    XDestroyImage(image);
  }
  return shot;
}

std::string ShadowFadeFault(const QImage& screen, const QRect& window, int size) {
  struct Edge {
    const char* name;
    QPoint first;  // the screen pixel just outside the window
    QPoint step;   // outwards
  };
  const QPoint middle = window.center();
  const Edge edges[] = {{"left", QPoint(window.left() - 1, middle.y()), QPoint(-1, 0)},
                        {"right", QPoint(window.right() + 1, middle.y()), QPoint(1, 0)},
                        {"top", QPoint(middle.x(), window.top() - 1), QPoint(0, -1)},
                        {"bottom", QPoint(middle.x(), window.bottom() + 1), QPoint(0, 1)}};
  // Rounding in the blend may turn a step back by a unit or two.
  constexpr int kNoise = 2;
  constexpr int kClearlyLighter = 20;
  for (const Edge& edge : edges) {
    std::string profile;
    int previous = -1;
    int first = -1;
    std::string fault;
    for (int d = 0; d < size; ++d) {
      const QPoint at = edge.first + edge.step * d;
      if (!screen.rect().contains(at)) return std::string(edge.name) + ": off the screen";
      const int lightness = qGray(screen.pixel(at));
      profile += std::to_string(lightness) + " ";
      if (first < 0) first = lightness;
      if (previous >= 0 && lightness + kNoise < previous && fault.empty()) {
        fault = "darker outwards at " + std::to_string(d);
      }
      previous = lightness;
    }
    if (fault.empty() && previous - first < kClearlyLighter) fault = "no fade";
    if (!fault.empty()) return std::string(edge.name) + ": " + fault + " (" + profile + ")";
  }
  return std::string();
}

std::string WaitForShadowFade(HWND hwnd, QSize size, int shadow, QImage* picture) {
  RECT rc{};
  QImage screen;
  std::string fault;
  ProcessEventsUntil(
      [&] {
        // Where the window is now: a window manager places a window it has
        // just taken in its own time.
        ::GetWindowRect(hwnd, &rc);
        screen = GrabRootWindow();
        fault = ShadowFadeFault(screen, QRect(QPoint(rc.left, rc.top), size), shadow);
        return fault.empty();
      },
      kHangLimitMs);
  const int margin = 40;
  *picture = screen.copy(rc.left - margin, rc.top - margin, size.width() + 2 * margin, size.height() + 2 * margin);
  return fault;
}

}  // namespace testing_support
