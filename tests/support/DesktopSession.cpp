#include "tests/support/DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/NativeWindow.h"
#include "platform/window/WindowPlacement.h"
#include "platform/x11/X11Display.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace testing_support {

namespace {

constexpr int kStartDeadlineMs = 15000;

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

// The window that the freedesktop check property on the root names, while
// it is one of the root's windows; None otherwise. A window manager names its
// check window there once it manages the screen; one that ends leaves the
// property behind, naming a window that is gone.
Window WindowManagerCheckWindow(Display* display) {
  const Window root = DefaultRootWindow(display);
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      count == 1 && format == 32) {
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  Window rootReturn = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int childCount = 0;
  bool exists = false;
  if (named != None && XQueryTree(display, root, &rootReturn, &parent, &children, &childCount) != 0) {
    exists = std::find(children, children + childCount, named) != children + childCount;
  }
  if (children != nullptr) XFree(children);
  return exists ? named : None;
}

// The owner of the screen's compositing-manager selection; None when none.
Window CompositorSelectionOwner(Display* display) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False));
}

std::string WindowIdText(HWND hwnd) { return std::to_string(NativeWindowId(hwnd, false)); }

}  // namespace

DesktopSession::DesktopSession(Compositing compositing) {
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  Display* display = connection.get();
  if (display == nullptr) return;
  // Each manager counts as there once the screen names a manager that was not
  // there before it was started: a window manager of an earlier session on
  // this display left its check property behind (and its windows may not be
  // gone yet); a window shown before the new manager took the screen would be
  // adopted by it later, while the test looks at it.
  const Window checkBefore = WindowManagerCheckWindow(display);
  m_windowManager = Spawn({"openbox", "--sm-disable"});
  bool ready = ProcessEventsUntil(
                   [&] {
                     const Window check = WindowManagerCheckWindow(display);
                     return !Running(m_windowManager) || (check != None && check != checkBefore);
                   },
                   kStartDeadlineMs) &&
               Running(m_windowManager);
  if (ready && compositing == Compositing::kXcompmgr) {
    const Window ownerBefore = CompositorSelectionOwner(display);
    m_compositor = Spawn({"xcompmgr"});
    ready = ProcessEventsUntil(
                [&] {
                  const Window owner = CompositorSelectionOwner(display);
                  return !Running(m_compositor) || (owner != None && owner != ownerBefore);
                },
                kStartDeadlineMs) &&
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

namespace {

// Where the X server has the window: the top-left of its top-level native
// window on the root (inside the window manager's frame), while it is mapped
// and all its ancestors are.
std::optional<QPoint> ViewablePlace(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
    return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) return std::nullopt;
  return QPoint(x, y);
}

// Whether the screen (`screen`, `window` being the window's rectangle in it)
// shows the window's own picture where the shadow's reading begins: just
// inside the middle of each edge. The window's own picture is its pixmap,
// which the compositor copies to the screen.
bool ShowsTheWindow(Display* display, Window window, const QImage& screen, const QRect& rect) {
  const QPoint middle = rect.center() - rect.topLeft();
  constexpr int kDepth = 4;
  const QRect strips[] = {{0, middle.y(), kDepth, 1},
                          {rect.width() - kDepth, middle.y(), kDepth, 1},
                          {middle.x(), 0, 1, kDepth},
                          {middle.x(), rect.height() - kDepth, 1, kDepth}};
  for (const QRect& strip : strips) {
    XImage* own = XGetImage(display, window, strip.x(), strip.y(), static_cast<unsigned>(strip.width()),
                            static_cast<unsigned>(strip.height()), AllPlanes, ZPixmap);
    if (own == nullptr) return false;
    bool same = true;
    for (int y = 0; y < strip.height(); ++y) {
      for (int x = 0; x < strip.width(); ++x) {
        const QPoint at = rect.topLeft() + strip.topLeft() + QPoint(x, y);
        const QRgb shown = screen.rect().contains(at) ? screen.pixel(at) : 0;
        same = same && ((shown ^ static_cast<QRgb>(XGetPixel(own, x, y))) & 0xFFFFFFu) == 0;
      }
    }
    XDestroyImage(own);
    if (!same) return false;
  }
  return true;
}

std::string PointText(const QPoint& point) { return std::to_string(point.x()) + "," + std::to_string(point.y()); }

}  // namespace

std::string WaitForShadowFade(HWND hwnd, QSize size, int shadow, QImage* picture) {
  // The window is read where the X server has it, not where the toolkit
  // believes it to be, and only once the screen shows it there: a window
  // manager places and moves a window in its own time, and the compositor
  // paints it (and its shadow, a window of its own) in its own time too.
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kIgnored);
  Display* display = connection.get();
  if (display == nullptr) return "no X display";
  const auto window = static_cast<Window>(NativeWindowId(hwnd, false));
  XWindowAttributes root{};
  XGetWindowAttributes(display, DefaultRootWindow(display), &root);
  const QRect screenArea(0, 0, root.width, root.height);
  const int margin = 40;
  std::string fault;
  ProcessEventsUntil(
      [&] {
        const std::optional<QPoint> place = ViewablePlace(display, window);
        if (!place) {
          fault = "the window is not mapped";
          return false;
        }
        const QRect rect(*place, size);
        const QRect around = rect.adjusted(-margin, -margin, margin, margin).intersected(screenArea);
        *picture = GrabRootArea(around);
        const QRect inPicture = rect.translated(-around.topLeft());
        if (!ShowsTheWindow(display, window, *picture, inPicture)) {
          fault = "the screen does not show the window at " + PointText(*place);
          return false;
        }
        fault = ShadowFadeFault(*picture, inPicture, shadow);
        if (!fault.empty()) fault += " around the window at " + PointText(*place);
        return fault.empty();
      },
      30000);
  return fault;
}

}  // namespace testing_support
