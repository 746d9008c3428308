/*
 * Routes each message through a fixed chain. HandleMessage's switch calls the matching On*
 * handler. A handler that clears bHandled, or a message with no handler, goes on to
 * HandleCustomMessage, then to the paint manager, then to CWindowWnd's default. OnCreate wires the
 * paint manager to the window and OnFinalMessage unwires it.
 */
#include "dui/window/WindowImplBase.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include "dui/core/CContainerUI.h"
#include "dui/window/CaptionHitTest.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

// Destroys the window while m_PaintManager still exists; CWindowWnd's destructor would run only
// after the members are gone.
WindowImplBase::~WindowImplBase() { DestroyWindowOfDyingObject(); }

void WindowImplBase::OnFinalMessage(HWND) {
  // Unregisters this object and stops the timers, so the manager makes no callbacks for a window
  // that has ended.
  m_PaintManager.RemoveMessageFilter(this);
  m_PaintManager.RemoveNotifier(this);
  m_PaintManager.RemoveAllTimers();
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK)) OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  CString name = msg.pSender->GetName();
  if (name == u"closebtn") {
    // Close posts WM_CLOSE with IDOK, so a modal run ended by the close button returns IDOK.
    Close(IDOK);
  } else if (name == u"minbtn") {
    // These go through OnSysCommand, which hands every command other than SC_CLOSE to the default
    // handling.
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == u"maxbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == u"restorebtn") {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

UINT WindowImplBase::GetStyle() const { return 0x80000000 | 0x00CF0000; }

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  bool bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = false; break;
  }
  // Handlers that leave bHandled true end the chain here; OnCreate, OnNcHitTest and OnSysCommand
  // always do.
  if (bHandled) return lRes;
  // bHandled reaches HandleCustomMessage as false, so an override must set it to true to claim a
  // message.
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&) {
  // The system's windows are built in code; a window that builds nothing
  // gets an empty root.
  m_PaintManager.Init(m_hWnd);
  // The filter, root and notifier attach after Init has bound the manager to this window.
  // InitWindow runs last and sees that setup, and the 0 returned lets Create go on.
  m_PaintManager.AddMessageFilter(this);
  m_PaintManager.AttachDialog(new CContainerUI);
  m_PaintManager.AddNotifier(this);
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
  // lParam holds a screen point from the host widget, and the hit test needs client coordinates.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  CControlUI* control = m_PaintManager.FindControl(pt);
  return dui::PlainCaptionHitTest(pt, client, m_PaintManager.GetSizeBox(), m_PaintManager.GetCaptionRect(),
                                  ::IsZoomed(m_hWnd), control != nullptr ? control->GetClass() : nullptr);
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  SIZE round = m_PaintManager.GetRoundCorner();
  // A minimised window keeps its mask, and a zero round corner sets none. The corner sizes are
  // halved into radii, so {8,8} rounds with radius 4, over a path one pixel wider and taller than
  // the widget.
  if (!::IsIconic(m_hWnd) && (round.cx != 0 || round.cy != 0)) {
    if (QWidget* widget = WidgetFromHwnd(m_hWnd)) {
      QPainterPath path;
      path.addRoundedRect(QRectF(0, 0, widget->width() + 1, widget->height() + 1), round.cx / 2.0, round.cy / 2.0);
      widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
  }
  // Left unhandled so that WM_SIZE still goes on to the paint manager.
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The low four bits of wParam are masked off before comparing. WM_CLOSE is sent, not posted, so
  // Dispatch records no modal result for it.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    SendMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  // Other commands skip HandleCustomMessage and the paint manager.
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}
