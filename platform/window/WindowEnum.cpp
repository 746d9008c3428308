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

namespace {

// This process's registered windows whose widget `keep` accepts, listed
// before any callback runs (a callback may close some of them), and handed
// to `callback` while they still exist.
void EnumOwnWindows(const std::function<bool(QWidget*)>& keep, const std::function<bool(HWND)>& callback) {
  std::vector<HWND> windows;
  for (HWND hwnd : WindowTable::Instance().All()) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && keep(widget)) windows.push_back(hwnd);
  }
  for (HWND hwnd : windows) {
    if (IsWindow(hwnd) && !callback(hwnd)) return;
  }
}

}  // namespace

void EnumThreadWindows(const std::function<bool(HWND)>& callback) {
  EnumOwnWindows([](QWidget* widget) { return widget->isWindow(); }, callback);
}

void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback) {
  QWidget* parentWidget = WidgetFromHwnd(parent);
  if (parentWidget == nullptr) return;
  EnumOwnWindows(
      [parentWidget](QWidget* widget) { return widget != parentWidget && parentWidget->isAncestorOf(widget); },
      callback);
}

void EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  EnumWindows([&](HWND hwnd) { return proc(hwnd, lParam) != FALSE; });
}

void EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  EnumChildWindows(parent, [&](HWND hwnd) { return proc(hwnd, lParam) != FALSE; });
}
