/*
 * Skips dock windows already in the requested state, so the count includes only map or unmap calls
 * that succeeded.
 */
#include "platform/window/DockWindows.h"

#include "platform/x11/X11Window.h"

int SetDockWindowsVisible(bool visible) {
  int changed = 0;
  for (x11::WindowId dock : x11::DockWindows()) {
    if (x11::IsMapped(dock) == visible) continue;
    if (visible ? x11::MapWindow(dock) : x11::UnmapWindow(dock)) ++changed;
  }
  return changed;
}
