#include "dui/window/KeyboardFocus.h"

#include <QApplication>
#include <QWidget>

#include "platform/window/QtWindow.h"

KeyboardFocus KeyboardFocus::Current() {
  KeyboardFocus focus;
  focus.m_window = QApplication::activeWindow();
  focus.m_widget = QApplication::focusWidget();
  return focus;
}

void KeyboardFocus::Restore() const {
  QWidget* window = m_window.data();
  if (window == nullptr || !window->isVisible()) return;
  // Disabling a window (the owner of a modal one) took the focus from the
  // widget in it; it is that widget's again.
  QWidget* widget = m_widget.data();
  if (widget != nullptr && widget->window() == window && widget->isVisible() && widget->isEnabled()) {
    widget->setFocus(Qt::ActiveWindowFocusReason);
  }
  window->raise();
  window->activateWindow();
}

void GiveKeyboardTo(HWND hwnd) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) return;
  QWidget* window = widget->window();
  window->raise();
  window->activateWindow();
}
