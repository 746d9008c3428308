// A second process for the window tests: it owns a window that the test
// finds, messages and hides from outside.
//   window_peer property <name> <value> hidden|shown <allowed message>
//       a window carrying the property; prints "ready <x11 id>", then one line
//       "message <n> <wParam> <lParam>" per message of WM_USER and above.
//   window_peer dock
//       a mapped dock window (_NET_WM_WINDOW_TYPE_DOCK); prints "ready <x11 id>".
// It ends after 60 seconds at the latest.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/TextCodec.h"
#include "platform/window/CrossProcessMessages.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowProperty.h"
#include "platform/x11/X11Display.h"

namespace {

int RunPropertyWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget widget;
  widget.resize(200, 100);
  HWND hwnd = RegisterWindow(&widget, [](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message >= WM_USER) {
      std::printf("message %u %ld %ld\n", message, static_cast<long>(w), static_cast<long>(l));
      std::fflush(stdout);
      return 0;
    }
    return DefWindowProc(h, message, w, l);
  });
  AllowCrossProcessMessage(static_cast<UINT>(std::atoi(argv[5])));
  if (std::strcmp(argv[4], "shown") == 0) widget.show();
  SetProp(hwnd, text::CStringFromUtf8(argv[2]), std::atoi(argv[3]));
  std::printf("ready %lu\n", static_cast<unsigned long>(widget.winId()));
  std::fflush(stdout);
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}

int RunDockWindow() {
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kEndTheProcess);
  Display* display = connection.get();
  if (display == nullptr) return 2;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 30, 0, 0, 0);
  Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("ready %lu\n", static_cast<unsigned long>(window));
  std::fflush(stdout);
  for (int i = 0; i < 600; ++i) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    usleep(100000);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "property") == 0) return RunPropertyWindow(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "dock") == 0) return RunDockWindow();
  std::fprintf(stderr, "usage: window_peer property <name> <value> hidden|shown <message> | dock\n");
  return 2;
}
