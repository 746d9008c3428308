/*
 * Win32-style show, enable, place and query calls carried out on the Qt widgets that the window
 * table holds for our handles. A handle that names another process's window goes to the X11
 * helpers, but only in ShowWindow, IsWindowVisible, IsIconic, SetForegroundWindow, GetWindowRect
 * and GetWindowProcessId; the other calls find no widget for it and fail. ShowWindow sends
 * WM_SHOWWINDOW before the widget changes, so a handler may still destroy the window first, while
 * EnableWindow sends WM_ENABLE after the change. Rectangles and points are copied out of Qt types
 * field by field.
 */
#include "platform/window/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <unistd.h>

#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

namespace {

bool IsForeign(HWND hwnd) { return WindowTable::IsForeign(hwnd); }
x11::WindowId ForeignId(HWND hwnd) { return WindowTable::ForeignWindowId(hwnd); }

// The mapped state is read before acting, so the result tells the visibility before the command,
// as ShowWindow's does; SW_SHOWMAXIMIZED does not maximise a foreign window, it only activates it,
// and unlisted commands just map it.
bool ShowForeignWindow(HWND hwnd, int command) {
  x11::WindowId id = ForeignId(hwnd);
  bool wasVisible = x11::IsMapped(id);
  switch (command) {
    case SW_HIDE: x11::UnmapWindow(id); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: x11::IconifyWindow(id); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED: x11::ActivateWindow(id); break;
    default: x11::MapWindow(id); break;
  }
  return wasVisible;
}

void ApplyShowCommand(QWidget* widget, int command) {
  switch (command) {
    case SW_HIDE: widget->hide(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: widget->showNormal(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      // The attribute is set only around show(), so later shows of the same widget activate it
      // again.
      widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      widget->show();
      widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    default: widget->show(); break;
  }
}

void SetTopmost(QWidget* widget, bool topmost) {
  if (QWindow* window = widget->windowHandle()) {
    // Changing the flag on the native window keeps it mapped; changing the
    // widget's flags would hide and re-show it.
    window->setFlag(Qt::WindowStaysOnTopHint, topmost);
  } else {
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  }
}

QRect AvailableArea(QWidget* widget) {
  QScreen* screen = widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, a fixed 1024x768 area at the origin is used.
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

bool EnableWindow(HWND hwnd, bool enable) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  bool wasDisabled = !widget->isEnabled();
  // Nothing changes and no WM_ENABLE is sent when the state already matches: enabling an enabled
  // widget gives wasDisabled false, equal to !enable, so false is returned at once.
  if (wasDisabled == !enable) return wasDisabled;
  widget->setEnabled(enable);
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  return widget != nullptr && widget->isEnabled();
}

bool ShowWindow(HWND hwnd, int command) {
  if (IsForeign(hwnd)) return ShowForeignWindow(hwnd, command);
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  bool wasVisible = widget->isVisible();
  bool willBeVisible = command != SW_HIDE;
  // The message goes out only when visibility flips, and the handler may destroy the window while
  // handling it; the IsWindow check then keeps the command off a widget already queued for
  // deletion.
  if (wasVisible != willBeVisible) SendMessage(hwnd, WM_SHOWWINDOW, willBeVisible ? TRUE : FALSE, 0);
  if (IsWindow(hwnd)) ApplyShowCommand(widget, command);
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  if (IsForeign(hwnd)) return x11::IsMapped(ForeignId(hwnd));
  QWidget* widget = WidgetFromHwnd(hwnd);
  return widget != nullptr && widget->isVisible();
}

bool IsIconic(HWND hwnd) {
  if (IsForeign(hwnd)) return x11::IsIconic(ForeignId(hwnd));
  QWidget* widget = WidgetFromHwnd(hwnd);
  return widget != nullptr && widget->isMinimized();
}

bool IsZoomed(HWND hwnd) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  return widget != nullptr && widget->isMaximized();
}

void CenterWindow(HWND hwnd, HWND relativeTo) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return;
  QWidget* over = relativeTo != nullptr ? WidgetFromHwnd(relativeTo) : widget->parentWidget();
  if (over != nullptr) over = over->window();
  // The owner is the top-level of relativeTo, or of the parent widget when none is given; a hidden
  // or minimised owner falls back to the screen.
  QRect area =
      (over != nullptr && over->isVisible() && !over->isMinimized()) ? over->frameGeometry() : AvailableArea(widget);
  QSize size = widget->frameGeometry().size();
  // Example: an 800x600 frame over an available area at (0,0) of 1920x1080 gives (560,240).
  QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  QRect screen = AvailableArea(widget);
  // right()+1 is the area's exclusive edge, so with a 1920-wide area an 800-wide frame ends at x
  // 1120 at most (a centre of 1400 becomes 1120); std::max runs last, so a frame wider than the
  // screen keeps its left edge on screen.
  topLeft.setX(std::max(screen.left(), std::min(topLeft.x(), screen.right() + 1 - size.width())));
  topLeft.setY(std::max(screen.top(), std::min(topLeft.y(), screen.bottom() + 1 - size.height())));
  widget->move(topLeft);
}

bool SetForegroundWindow(HWND hwnd) {
  if (IsForeign(hwnd)) return x11::ActivateWindow(ForeignId(hwnd));
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  widget->window()->raise();
  widget->window()->activateWindow();
  return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  if ((flags & SWP_NOMOVE) == 0) widget->move(x, y);
  if ((flags & SWP_NOSIZE) == 0) widget->resize(cx, cy);
  // HWND_TOP is the null handle, so a null insertAfter raises the window unless SWP_NOZORDER is
  // set; any other window handle changes no stacking at all.
  if ((flags & SWP_NOZORDER) == 0) {
    if (insertAfter == HWND_TOPMOST) {
      SetTopmost(widget, true);
    } else if (insertAfter == HWND_NOTOPMOST) {
      SetTopmost(widget, false);
    }
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST || insertAfter == HWND_TOP) {
      widget->raise();
    }
  }
  // Showing comes after moving and resizing; if both show and hide flags are given, the hide wins
  // because it runs last.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height) {
  // SWP_NOZORDER keeps the null insertAfter, which equals HWND_TOP, from raising the window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

bool IsWindowTopmost(HWND hwnd) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  // Reads the flag where SetTopmost writes it: on the native window when there is one, otherwise
  // on the widget.
  if (QWindow* window = widget->windowHandle()) return window->flags().testFlag(Qt::WindowStaysOnTopHint);
  return widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return false;
  if (IsForeign(hwnd)) return x11::GetFrameRect(ForeignId(hwnd), *rect);
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  // A child's frame geometry is relative to its parent, so a child is measured by its origin
  // mapped to the screen and its size; the RECT's right and bottom are exclusive, e.g. (10,20)
  // with 300x200 gives {10,20,310,220}.
  QRect frame = widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  *rect = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
  return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || rect == nullptr) return false;
  *rect = RECT{0, 0, widget->width(), widget->height()};
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || point == nullptr) return false;
  QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{local.x(), local.y()};
  return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || point == nullptr) return false;
  QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{global.x(), global.y()};
  return true;
}

DWORD GetWindowProcessId(HWND hwnd) {
  if (IsForeign(hwnd)) return x11::ProcessId(ForeignId(hwnd));
  // Any live handle of ours belongs to this process; a stale one gives 0.
  return IsWindow(hwnd) ? static_cast<DWORD>(getpid()) : 0;
}

int GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 0;
  // Only these two indices are answered; every other index returns 0, as does a missing primary
  // screen.
  if (index == SM_CXSCREEN) return screen->geometry().width();
  if (index == SM_CYSCREEN) return screen->geometry().height();
  return 0;
}

bool GetCursorPos(POINT* point) {
  if (point == nullptr || QGuiApplication::primaryScreen() == nullptr) return false;
  QPoint position = QCursor::pos();
  *point = POINT{position.x(), position.y()};
  return true;
}
