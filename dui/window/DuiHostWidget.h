#pragma once

// The one Qt widget of a toolkit window. It paints nothing itself: it turns
// Qt's events into the window messages the window's handler understands
// (paint, size, mouse, keys, focus, close), and it moves or sizes the window
// when the hit test says the mouse went down on the caption or an edge.
// GUI thread.

#include <QPoint>
#include <QWidget>

#include "platform/types.h"

class DuiHostWidget : public QWidget {
 public:
  DuiHostWidget(QWidget* parent, Qt::WindowFlags flags);

  void SetHwnd(HWND hwnd) { m_hwnd = hwnd; }
  HWND Hwnd() const { return m_hwnd; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  // Starts moving or sizing for a non-client hit; false for the client area.
  bool StartNonClientAction(LRESULT hit, QMouseEvent* event);

  HWND m_hwnd = nullptr;
  bool m_manualMove = false;
  QPoint m_moveOffset;
};
