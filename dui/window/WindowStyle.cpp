#include "dui/window/WindowStyle.h"

#include <QVariant>
#include <QWidget>

#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"

namespace {

const char* PropertyFor(int index) { return index == GWL_EXSTYLE ? "duiExStyle" : "duiStyle"; }

}  // namespace

DWORD GetWindowLong(HWND hwnd, int index) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
  return widget->property(PropertyFor(index)).toUInt();
}

DWORD SetWindowLong(HWND hwnd, int index, DWORD value) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
  DWORD previous = widget->property(PropertyFor(index)).toUInt();
  widget->setProperty(PropertyFor(index), QVariant::fromValue<uint>(value));
  // A tool window has no taskbar entry; the desktop reads that when the
  // window is mapped, so it counts only before the window is first shown.
  if (index == GWL_EXSTYLE && (value & WS_EX_TOOLWINDOW) && !(previous & WS_EX_TOOLWINDOW) && widget->isWindow() &&
      !widget->isVisible()) {
    MarkAsToolWindow(hwnd);
  }
  return previous;
}
