#include "platform/x11/X11Display.h"

namespace x11 {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

OwnDisplay OpenDisplay(XErrors errors) {
  OwnDisplay display(XOpenDisplay(nullptr));
  if (display != nullptr && errors == XErrors::kIgnored) XSetErrorHandler(IgnoreErrors);
  return display;
}

}  // namespace x11
