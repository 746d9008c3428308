#include "platform/window/WindowEnum.h"

#include <QWidget>

#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

void EnumWindows(const std::function<bool(HWND)>& callback) {
  std::vector<HWND> windows;
  for (x11::WindowId id : x11::TopLevelWindows()) windows.push_back(HandleOfNativeWindow(id));
  // Our top-level windows that have no native window yet are not on the
  // display, but they are windows of ours all the same.
  for (HWND hwnd : WindowTable::Instance().All()) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && widget->isWindow() && widget->internalWinId() == 0) windows.push_back(hwnd);
  }
  for (HWND hwnd : windows) {
    if (!callback(hwnd)) return;
  }
}

void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback) {
  QWidget* parentWidget = WidgetFromHwnd(parent);
  if (parentWidget == nullptr) return;
  std::vector<HWND> children;
  for (HWND hwnd : WindowTable::Instance().All()) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && widget != parentWidget && parentWidget->isAncestorOf(widget)) children.push_back(hwnd);
  }
  for (HWND hwnd : children) {
    if (IsWindow(hwnd) && !callback(hwnd)) return;
  }
}

void EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  EnumWindows([&](HWND hwnd) { return proc(hwnd, lParam) != FALSE; });
}

void EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  EnumChildWindows(parent, [&](HWND hwnd) { return proc(hwnd, lParam) != FALSE; });
}
