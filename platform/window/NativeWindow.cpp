/*
 * Maps handles to X11 ids. Foreign handles go through the window table, and our own go through the
 * widget's top-level window. The reverse lookup tries this process's table first.
 */
#include "platform/window/NativeWindow.h"

#include <QWidget>

#include "platform/window/QtWindow.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

std::uint32_t NativeWindowId(HWND hwnd, bool create) {
  if (WindowTable::IsForeign(hwnd)) return WindowTable::ForeignWindowId(hwnd);
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return 0;
  QWidget* top = widget->window();
  // winId() makes the native window when it is missing, while internalWinId() returns 0 in that
  // case.
  if (create) return static_cast<std::uint32_t>(top->winId());
  return static_cast<std::uint32_t>(top->internalWinId());
}

HWND LocalHandleOfNativeWindow(std::uint32_t windowId) { return WindowTable::Instance().FindByNativeId(windowId); }

// Our own table is searched first, so one of our windows is never given a foreign handle.
HWND HandleOfNativeWindow(std::uint32_t windowId) {
  if (HWND local = LocalHandleOfNativeWindow(windowId)) return local;
  return WindowTable::ForeignHandle(windowId);
}

void MarkAsToolWindow(HWND hwnd) {
  if (std::uint32_t id = NativeWindowId(hwnd, true)) x11::MarkToolWindow(id);
}
