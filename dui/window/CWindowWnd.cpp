/*
 * Binds a window object to a native window. Create builds a DuiHostWidget, registers it with a
 * callback into Dispatch, stores the styles and sends WM_CREATE. From then on each message for the
 * handle arrives in Dispatch, which wraps HandleMessage in a MessageDelivery. m_hWnd is the state
 * everything shares: it is null before Create, after WM_NCDESTROY, or once
 * DestroyWindowOfDyingObject has detached the object. ShowWindow, Close, CenterWindow and the
 * message wrappers do nothing while it is null.
 */
#include "dui/window/CWindowWnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "dui/window/DuiHostWidget.h"
#include "dui/window/KeyboardFocus.h"
#include "dui/window/MessageDelivery.h"
#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

CWindowWnd::CWindowWnd() = default;

// This runs after the derived parts are already destroyed. A derived class whose members the
// window's messages use must call DestroyWindowOfDyingObject in its own destructor, as
// WindowImplBase does.
CWindowWnd::~CWindowWnd() { DestroyWindowOfDyingObject(); }

void CWindowWnd::DestroyWindowOfDyingObject() {
  if (m_hWnd == nullptr || !IsWindow(m_hWnd)) return;
  // The window must not call into an object that is going away.
  HWND hwnd = m_hWnd;
  // The code works on a copy because m_hWnd is cleared first, so the object reports no window
  // whatever DestroyWindow then does.
  m_hWnd = nullptr;
  SetWindowMessageHandler(hwnd, nullptr);
  ::DestroyWindow(hwnd);
}

HWND CWindowWnd::Create(HWND parent, const char16_t* name, DWORD style, DWORD exStyle, const RECT& rc) {
  return Create(parent, name, style, exStyle, rc.left, rc.top, RectWidth(rc), RectHeight(rc));
}

HWND CWindowWnd::Create(HWND parent, const char16_t* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy) {
  // A second Create while the window lives returns the existing handle and ignores the new
  // arguments.
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) return m_hWnd;
  QWidget* parentWidget = WidgetFromHwnd(parent);
  // WS_CHILD makes a child only when the parent has a widget; otherwise the window is top-level
  // and frameless.
  bool child = (style & WS_CHILD) != 0 && parentWidget != nullptr;
  Qt::WindowFlags flags = child ? Qt::Widget : (Qt::Window | Qt::FramelessWindowHint);
  if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  // An owned window is not a Qt child of its owner: disabling the owner for a
  // modal loop must not disable the window that runs it. It stays above its
  // owner (transient) and goes when its owner goes.
  auto* widget = new DuiHostWidget(child ? parentWidget : nullptr, flags);
  // The owner is the parent's top-level window, so passing any widget inside a window makes that
  // whole window the owner.
  QWidget* owner = (!child && parentWidget != nullptr) ? parentWidget->window() : nullptr;
  m_hWndOwner = owner != nullptr ? HwndFromWidget(owner) : nullptr;
  widget->setObjectName(QString::fromUtf16(GetWindowClassName()));
  if (name != nullptr) widget->setWindowTitle(QString::fromUtf16(name));
  m_hWnd = RegisterWindow(widget, [this](HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return Dispatch(hwnd, uMsg, wParam, lParam);
  });
  widget->SetHwnd(m_hWnd);
  if (owner != nullptr) {
    // winId() forces native windows on both sides; without them windowHandle() is null and the
    // transient parent cannot be set.
    owner->winId();
    widget->winId();
    if (widget->windowHandle() != nullptr) widget->windowHandle()->setTransientParent(owner->windowHandle());
    HWND hwnd = m_hWnd;
    QObject::connect(owner, &QObject::destroyed, widget, [hwnd] { ::DestroyWindow(hwnd); });
  }
  ::SetWindowLong(m_hWnd, GWL_STYLE, style);
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, exStyle);
  // The size is applied only when both sides are given and positive. Create(p, n, s, 0, 10, 20)
  // moves the window to (10, 20) but keeps Qt's default size.
  if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT && cx > 0 && cy > 0) widget->resize(cx, cy);
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) widget->move(x, y);
  // The styles are set before WM_CREATE so its handler can read them. An answer of -1 destroys the
  // window and the caller gets null.
  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    ::DestroyWindow(m_hWnd);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window or changed the style, so both are read
  // again here.
  if (m_hWnd != nullptr && (::GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0) ::ShowWindow(m_hWnd, SW_SHOW);
  return m_hWnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (m_hWnd == nullptr) return;
  ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  if (m_hWnd == nullptr || !IsWindow(m_hWnd)) return static_cast<UINT>(-1);
  // The focus is recorded before the window shows and takes the keyboard, so Restore later returns
  // it to the widget that had it beforehand.
  const KeyboardFocus before = KeyboardFocus::Current();
  if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOW);
  GiveKeyboardTo(m_hWnd);
  // An owner that has died since Create is passed as null, and the loop then disables nothing.
  auto result = static_cast<UINT>(RunModalLoop(m_hWnd, IsWindow(m_hWndOwner) ? m_hWndOwner : nullptr));
  before.Restore();
  return result;
}

void CWindowWnd::Close(UINT ret) {
  if (m_hWnd != nullptr) ::PostMessage(m_hWnd, WM_CLOSE, static_cast<WPARAM>(ret), 0);
}

void CWindowWnd::CenterWindow() {
  // An owned window is centred over its owner (which is not its Qt parent).
  if (m_hWnd != nullptr) ::CenterWindow(m_hWnd, IsWindow(m_hWndOwner) ? m_hWndOwner : nullptr);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  QWidget* widget = WidgetFromHwnd(m_hWnd);
  if (widget == nullptr) return;
  // A negative side keeps the current one: ResizeClient(300) on a 200×150 window gives 300×150.
  widget->resize(cx >= 0 ? cx : widget->width(), cy >= 0 ? cy : widget->height());
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? ::SendMessage(m_hWnd, uMsg, wParam, lParam) : 0;
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != nullptr ? ::PostMessage(m_hWnd, uMsg, wParam, lParam) : 0;
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::Dispatch(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // m_hWnd is cleared before OnFinalMessage, and nothing after that call touches the object,
  // because the override may delete it.
  if (uMsg == WM_NCDESTROY) {
    m_hWnd = nullptr;
    OnFinalMessage(hwnd);  // may delete this
    return 0;
  }
  // A posted WM_CLOSE carries the value a modal loop returns, whether or not
  // the window then really closes.
  if (uMsg == WM_CLOSE && IsPostedMessage()) SetModalResult(hwnd, static_cast<int>(wParam));
  MessageDelivery delivery;
  return HandleMessage(uMsg, wParam, lParam);
}
