/*
 * Translates Qt events into window messages sent synchronously through Send. Send drops everything
 * while the handle from SetHwnd is unset or dead. A left press first asks WM_NCHITTEST; a caption
 * or edge answer starts a system move or resize in place of WM_LBUTTONDOWN. When the platform
 * cannot move the window, a manual move is tracked in m_manualMove and m_moveOffset until release.
 * Close requests become a queued WM_CLOSE.
 */
#include "dui/window/DuiHostWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include "dui/core/UIDefs.h"
#include "dui/window/CPaintManagerUI.h"
#include "dui/window/KeyMapping.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

namespace {

// Widget-local coordinates are used for client-area mouse messages; ScreenPoint gives the screen
// coordinates that WM_NCHITTEST expects.
LPARAM ClientPoint(const QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  return MakePointLParam(p.x(), p.y());
}

LPARAM ScreenPoint(const QMouseEvent* event) {
  QPoint p = event->globalPosition().toPoint();
  return MakePointLParam(p.x(), p.y());
}

// Hit codes that are not sizing edges map to no edges, which StartNonClientAction reads as the
// client area.
Qt::Edges EdgesOf(LRESULT hit) {
  switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

}  // namespace

DuiHostWidget::DuiHostWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(false);
}

LRESULT DuiHostWidget::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hwnd == nullptr || !IsWindow(m_hwnd)) return 0;
  return SendMessage(m_hwnd, message, wParam, lParam);
}

void DuiHostWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect& r = event->rect();
  // The rectangle turns Qt's width into an exclusive right edge: a 10×5 update at (2,3) becomes
  // {2,3,12,8}. The request lives on the stack and is valid only during this synchronous send.
  PaintRequest request{&painter, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}};
  Send(WM_PAINT, 0, reinterpret_cast<LPARAM>(&request));
}

void DuiHostWidget::resizeEvent(QResizeEvent*) {
  WPARAM kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  Send(WM_SIZE, kind, MakePointLParam(width(), height()));
}

void DuiHostWidget::moveEvent(QMoveEvent*) { Send(WM_MOVE, 0, MakePointLParam(x(), y())); }

bool DuiHostWidget::StartNonClientAction(LRESULT hit, QMouseEvent* event) {
  if (hit == HTCAPTION) {
    // A caption press is consumed even when nothing moves; a child widget, for which isWindow is
    // false, never starts the manual move.
    if (isWindow() && (windowHandle() == nullptr || !windowHandle()->startSystemMove())) {
      // No window manager to move us: follow the mouse ourselves.
      m_manualMove = true;
      // The offset keeps the grab point under the mouse: a press at screen (500,300) on a frame at
      // (400,250) stores (100,50).
      m_moveOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    return true;
  }
  Qt::Edges edges = EdgesOf(hit);
  if (edges != Qt::Edges{}) {
    // Returns true even without a native window, so an edge press never reaches the client as
    // WM_LBUTTONDOWN.
    if (windowHandle() != nullptr) windowHandle()->startSystemResize(edges);
    return true;
  }
  return false;
}

void DuiHostWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    LRESULT hit = Send(WM_NCHITTEST, 0, ScreenPoint(event));
    // Buttons other than left and right send nothing.
    if (hit != HTCLIENT && StartNonClientAction(hit, event)) return;
    Send(WM_LBUTTONDOWN, 0x0001, ClientPoint(event));
  } else if (event->button() == Qt::RightButton) {
    Send(WM_RBUTTONDOWN, 0x0002, ClientPoint(event));
  }
}

void DuiHostWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (Send(WM_NCHITTEST, 0, ScreenPoint(event)) != HTCLIENT) return;
  Send(WM_LBUTTONDBLCLK, 0x0001, ClientPoint(event));
}

void DuiHostWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_manualMove) {
    // During a manual move the window follows the mouse and the handler gets no WM_MOUSEMOVE.
    move(event->globalPosition().toPoint() - m_moveOffset);
    return;
  }
  Send(WM_MOUSEMOVE, (event->buttons() & Qt::LeftButton) ? 0x0001 : 0, ClientPoint(event));
}

void DuiHostWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_manualMove) {
    // The release that ends a manual move becomes WM_EXITSIZEMOVE in place of a button-up.
    m_manualMove = false;
    Send(WM_EXITSIZEMOVE, 0, 0);
    return;
  }
  if (event->button() == Qt::LeftButton) Send(WM_LBUTTONUP, 0, ClientPoint(event));
  if (event->button() == Qt::RightButton) Send(WM_RBUTTONUP, 0, ClientPoint(event));
}

void DuiHostWidget::leaveEvent(QEvent*) { Send(WM_MOUSELEAVE, 0, 0); }

void DuiHostWidget::wheelEvent(QWheelEvent* event) {
  int delta = event->angleDelta().y();
  QPoint p = event->position().toPoint();
  // The signed delta goes into the high word: -120 becomes 65416 and is shifted up 16 bits.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16),
       MakePointLParam(p.x(), p.y()));
}

void DuiHostWidget::keyPressEvent(QKeyEvent* event) {
  UINT down = (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  // A key without a virtual-key code sends no key-down, but each printable QChar of its text still
  // becomes a WM_CHAR.
  if (WPARAM key = dui::VirtualKeyFromQtKey(event->key())) Send(down, key, 0);
  for (QChar ch : event->text()) {
    if (ch.isPrint()) Send(WM_CHAR, ch.unicode(), 0);
  }
}

void DuiHostWidget::keyReleaseEvent(QKeyEvent* event) {
  UINT up = (event->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP;
  if (WPARAM key = dui::VirtualKeyFromQtKey(event->key())) Send(up, key, 0);
}

void DuiHostWidget::focusInEvent(QFocusEvent*) { Send(WM_SETFOCUS, 0, 0); }

void DuiHostWidget::focusOutEvent(QFocusEvent*) { Send(WM_KILLFOCUS, 0, 0); }

void DuiHostWidget::closeEvent(QCloseEvent* event) {
  // The handler decides (the default destroys the window), after this event
  // has returned: a handler that runs a modal loop - the exit-password
  // dialog over the main window - must not run inside the close event, or
  // Qt takes the next close request meanwhile as granted and destroys the
  // window behind the handler's back.
  event->ignore();
  // The call is queued with this widget as context, so the WM_CLOSE is dropped if the widget is
  // destroyed before the event loop reaches it.
  QMetaObject::invokeMethod(
      this, [this] { Send(WM_CLOSE, 0, 0); }, Qt::QueuedConnection);
}

void DuiHostWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) Send(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
  QWidget::changeEvent(event);
}
