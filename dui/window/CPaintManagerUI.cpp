/*
 * Drives one window's control tree. MessageHandler accepts each delivery once and offers it to the
 * filters in order. It then paints, lays out, routes mouse and key input, or fires timers and
 * queued notifications. Mouse input goes through FindControl into hover, pressed and focus state
 * held in raw pointers, which ReapObjects clears when a control dies. Layout is lazy: Init,
 * AttachDialog and WM_SIZE set m_bUpdateNeeded, and the next paint lays the tree out and clears
 * it.
 */
#include "dui/window/CPaintManagerUI.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "dui/render/SkinResources.h"
#include "dui/window/MessageDelivery.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"

namespace {

// A process-wide instance handle, kept only so that GetInstance can return it.
HINSTANCE g_instance = nullptr;

// Ignores its data and accepts every control it is handed. Any choice by the point is left to
// FindControl and the flags passed with it.
CControlUI* ControlFromPoint(CControlUI* control, void*) { return control; }

CControlUI* ControlFromName(CControlUI* control, void* data) {
  const auto* name = static_cast<const CString*>(data);
  return control->GetName() == *name ? control : nullptr;
}

// The signed macros keep negative coordinates, which a pointer left of or above the window
// produces, for example while a button is held.
POINT PointFromLParam(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

// Timers are killed first, while m_hWndPaint still names the window. The root pointer is cleared
// before the delete, so code run while the tree is destroyed finds no root through the manager.
CPaintManagerUI::~CPaintManagerUI() {
  RemoveAllTimers();
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
}

void CPaintManagerUI::Init(HWND hWnd) {
  m_hWndPaint = hWnd;
  // Marks the layout as needed so that the first paint sizes the root to the client area.
  m_bUpdateNeeded = true;
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { g_instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return g_instance; }

CString CPaintManagerUI::GetInstancePath() {
  std::error_code error;
  // Finds the executable through the Linux /proc link. Any error yields an empty string.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return CString();
  // The trailing slash lets a file name be appended directly.
  return text::CStringFromUtf8(exe.parent_path().string() + "/");
}

void CPaintManagerUI::SetResourcePath(const CString& path) { SkinResources::Instance().SetResourcePath(path); }
CString CPaintManagerUI::GetResourcePath() { return SkinResources::Instance().GetResourcePath(); }
bool CPaintManagerUI::SetResourceZip(const void* data, unsigned size) {
  return SkinResources::Instance().SetResourceZip(data, size);
}
bool CPaintManagerUI::IsResourceZipSet() { return SkinResources::Instance().HasResourceZip(); }

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (root == nullptr) return false;
  // Pointers into the old tree are dropped before it is deleted, so no focus, hover or pressed
  // control outlives it.
  m_pFocus = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  delete m_pRoot;
  m_pRoot = root;
  m_bUpdateNeeded = true;
  // The next layout then queues an asynchronous windowinit notification for the new root.
  m_bFirstLayout = true;
  InitControls(root, nullptr);
  Invalidate();
  return true;
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (control == nullptr) return false;
  // With no parent given, the control keeps the parent it already has.
  control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
  // Init runs only for a control that has no parent at all, which is a tree root.
  if (parent == nullptr && control->GetParent() == nullptr) control->Init();
  return true;
}

// Must run for each control that is being destroyed. It drops every pointer the manager keeps to
// that control: focus, pre-click focus, hover, pressed, timers, post-paint hook and queued
// notifications. Otherwise a later event would reach freed memory.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (control == nullptr) return;
  if (m_pFocus == control) m_pFocus = nullptr;
  if (m_pFocusBeforeClick == control) m_pFocusBeforeClick = nullptr;
  if (m_pEventHover == control) m_pEventHover = nullptr;
  if (m_pEventClick == control) m_pEventClick = nullptr;
  KillTimer(control);
  RemovePostPaint(control);
  std::erase_if(m_asyncNotify, [control](const TNotifyUI& msg) { return msg.pSender == control; });
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (m_pRoot == nullptr) return nullptr;
  return m_pRoot->FindControl(ControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(const CString& name) const { return FindSubControlByName(m_pRoot, name); }

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
  if (parent == nullptr) return nullptr;
  return parent->FindControl(ControlFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const CString& name) const {
  // An empty name finds nothing, so unnamed controls are never matched by name.
  if (parent == nullptr || name.IsEmpty()) return nullptr;
  // A local copy is made because the search takes its data through a non-const void pointer.
  CString wanted = name;
  return parent->FindControl(ControlFromName, &wanted, UIFIND_ALL);
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = SIZE{cx, cy};
  // The size is remembered even when no widget exists yet.
  if (QWidget* widget = GetPaintWidget()) widget->resize(cx, cy);
}

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
  m_szMinWindow = SIZE{cx, cy};
  if (QWidget* widget = GetPaintWidget()) widget->setMinimumSize(cx, cy);
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
  m_szMaxWindow = SIZE{cx, cy};
  if (QWidget* widget = GetPaintWidget()) {
    // Zero or less means no limit on that axis: SetMaxInfo(800, 0) caps the width at 800 and
    // leaves the height free.
    widget->setMaximumSize(cx > 0 ? cx : QWIDGETSIZE_MAX, cy > 0 ? cy : QWIDGETSIZE_MAX);
  }
}

SIZE CPaintManagerUI::GetClientSize() const {
  QWidget* widget = GetPaintWidget();
  // Before Init, or when no widget is found, the client size is 0 by 0.
  return widget != nullptr ? SIZE{widget->width(), widget->height()} : SIZE{};
}

QWidget* CPaintManagerUI::GetPaintWidget() const { return WidgetFromHwnd(m_hWndPaint); }

int CPaintManagerUI::AddFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic) {
  return m_fonts.AddFont(face, pixelSize, bold, underline, italic);
}

void CPaintManagerUI::SetDefaultFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic) {
  m_fonts.SetDefaultFont(face, pixelSize, bold, underline, italic);
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  // An empty rectangle schedules no repaint.
  if (IsRectEmpty(rc)) return;
  if (QWidget* widget = GetPaintWidget()) widget->update(QRect(rc.left, rc.top, RectWidth(rc), RectHeight(rc)));
}

void CPaintManagerUI::Invalidate() {
  if (QWidget* widget = GetPaintWidget()) widget->update();
}

void CPaintManagerUI::SetFocus(CControlUI* control, bool givenBack) {
  // Setting the focused control again sends no events.
  if (control == m_pFocus) return;
  POINT pt = m_ptLastMousePos;
  if (CControlUI* old = m_pFocus) {
    // The focus is cleared before the kill-focus event, so its handlers see no focused control.
    // The new control is passed in lParam.
    m_pFocus = nullptr;
    SendEvent(old, UIEVENT_KILLFOCUS, pt, 0, reinterpret_cast<LPARAM>(control));
    SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
  }
  // Null, a control of another manager, or a hidden or disabled control leaves the focus empty,
  // because the old control has already lost it.
  if (control == nullptr || control->GetManager() != this || !control->IsVisible() || !control->IsEnabled()) return;
  m_pFocus = control;
  SendEvent(control, UIEVENT_SETFOCUS, pt, givenBack ? kFocusGivenBack : 0);
  // A set-focus handler may move the focus on. The notification goes out only if this control
  // still holds it.
  if (m_pFocus == control) SendNotify(control, DUI_MSGTYPE_SETFOCUS);
}

// Capture is only a flag here; HandleMouse routes moves to the pressed control through
// m_pEventClick.
void CPaintManagerUI::SetCapture() { m_bMouseCapture = true; }
void CPaintManagerUI::ReleaseCapture() { m_bMouseCapture = false; }

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse) {
  if (control == nullptr || m_hWndPaint == nullptr) return false;
  // A control that re-arms a local id it already holds reuses the same window timer id, so
  // m_timers never has two entries for one control and id.
  for (const auto& [windowId, info] : m_timers) {
    if (info.sender == control && info.localId == timerId)
      return ::SetTimer(m_hWndPaint, windowId, elapse, nullptr) != 0;
  }
  // Window ids start at m_nextTimerId's initial value and only grow. Two controls using the same
  // local id therefore get different window timers.
  UINT windowId = m_nextTimerId++;
  // Nothing is recorded when the window refuses the timer, but the id is still used up.
  if (::SetTimer(m_hWndPaint, windowId, elapse, nullptr) == 0) return false;
  m_timers[windowId] = TimerInfo{control, timerId};
  return true;
}

// At most one entry can match, because SetTimer never records a control and local id twice.
bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->second.sender == control && it->second.localId == timerId) {
      ::KillTimer(m_hWndPaint, it->first);
      m_timers.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  // erase returns the next iterator, so removing entries during the walk keeps the loop valid.
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->second.sender == control) {
      ::KillTimer(m_hWndPaint, it->first);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  // Called from the destructor: every window timer is killed, then all entries are forgotten.
  for (const auto& [windowId, info] : m_timers) ::KillTimer(m_hWndPaint, windowId);
  m_timers.clear();
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  // Null and duplicate notifiers are refused, so each notifier is called once per notification.
  if (notifier == nullptr || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) {
    return false;
  }
  m_notifiers.push_back(notifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { return std::erase(m_notifiers, notifier) > 0; }

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  // Both values are stamped on every call. A queued notification is stamped again when
  // DeliverAsyncNotifications sends it, so it carries the values from delivery time.
  msg.ptMouse = m_ptLastMousePos;
  msg.dwTimestamp = GetTickCount();
  if (async) {
    m_asyncNotify.push_back(msg);
    // Only the entry that makes the queue non-empty posts the message. For example, three async
    // sends before delivery post one message, and delivery sends all three.
    if (m_asyncNotify.size() == 1) PostMessage(m_hWndPaint, kAsyncNotifyMessage, 0, 0);
    return;
  }
  // A notifier may remove itself (or others) while it is notified.
  std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* notifier : notifiers) {
    // A notifier removed by an earlier one in this round is skipped. One added during the round is
    // called from the next notification on.
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
    notifier->Notify(msg);
  }
}

void CPaintManagerUI::SendNotify(CControlUI* control, const char16_t* type, WPARAM wParam, LPARAM lParam, bool async) {
  TNotifyUI msg;
  msg.pSender = control;
  msg.sType = type;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::DeliverAsyncNotifications() {
  std::vector<TNotifyUI> pending;
  // The queue is swapped out first. A handler that queues a notification during delivery fills a
  // fresh queue, and as its first entry that notification posts a new message.
  pending.swap(m_asyncNotify);
  for (auto& msg : pending) SendNotify(msg, false);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  if (filter == nullptr || std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return false;
  m_filters.push_back(filter);
  return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return std::erase(m_filters, filter) > 0; }

void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam, LPARAM lParam, char16_t key) {
  // A null target, such as a move over no control, sends nothing.
  if (control == nullptr) return;
  TEventUI event;
  event.Type = type;
  event.pSender = control;
  event.dwTimestamp = GetTickCount();
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.chKey = key;
  control->Event(event);
}

void CPaintManagerUI::SetHover(CControlUI* control, POINT pt) {
  // Hovering over the same control again sends no leave and enter pair.
  if (control == m_pEventHover) return;
  if (CControlUI* old = m_pEventHover) {
    // Hover is cleared before the leave event, so its handler sees no hot control.
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, pt);
  }
  m_pEventHover = control;
  if (control != nullptr) SendEvent(control, UIEVENT_MOUSEENTER, pt);
}

void CPaintManagerUI::HoverUnderPointer() {
  QWidget* widget = GetPaintWidget();
  if (widget == nullptr) return;
  // Reads where the cursor is now, because the last stored point can be stale after a modal
  // window.
  const QPoint local = widget->mapFromGlobal(QCursor::pos());
  const POINT pt{local.x(), local.y()};
  // A hidden or disabled window, or a pointer outside it, leaves nothing hot.
  const bool over = widget->isVisible() && widget->isEnabled() && widget->rect().contains(local);
  SetHover(over ? FindControl(pt) : nullptr, pt);
}

void CPaintManagerUI::UpdateLayout() {
  // The flag is cleared before SetPos, so a control that calls NeedUpdate during layout gets
  // another pass at the next paint.
  if (m_pRoot == nullptr || !m_bUpdateNeeded) return;
  m_bUpdateNeeded = false;
  SIZE client = GetClientSize();
  m_pRoot->SetPos(RECT{0, 0, client.cx, client.cy}, false);
  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    // Sent asynchronously, so notifiers receive windowinit from the message queue after this paint
    // and not during it.
    SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, true);
  }
}

void CPaintManagerUI::Paint(const RECT& rcPaint) {
  UpdateLayout();
  // Without a painter the layout is still brought up to date, but nothing is drawn.
  if (m_pRoot == nullptr || m_hDcPaint == nullptr) return;
  m_pRoot->DoPaint(m_hDcPaint, rcPaint);
  // The hooks are copied so that a hook which adds or removes hooks does not disturb this walk.
  auto hooks = m_postPaint;
  for (auto& [control, hook] : hooks) hook(m_hDcPaint, rcPaint);
}

void CPaintManagerUI::SetPostPaint(CControlUI* control, PostPaintHook hook) {
  // A new hook replaces the control's old one and moves to the end of the drawing order.
  RemovePostPaint(control);
  if (control != nullptr && hook) m_postPaint.emplace_back(control, std::move(hook));
}

bool CPaintManagerUI::HasPostPaint(CControlUI* control) const {
  return std::any_of(m_postPaint.begin(), m_postPaint.end(),
                     [control](const auto& entry) { return entry.first == control; });
}

void CPaintManagerUI::RemovePostPaint(CControlUI* control) {
  std::erase_if(m_postPaint, [control](const auto& entry) { return entry.first == control; });
}

bool CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  POINT pt = PointFromLParam(lParam);
  // The leave message's lParam is not taken as a position, so the last known point is kept.
  if (uMsg != WM_MOUSELEAVE) m_ptLastMousePos = pt;
  switch (uMsg) {
    case WM_MOUSEMOVE: {
      CControlUI* control = FindControl(pt);
      // While a button is held, hover does not change, and moves go to the pressed control even
      // outside it.
      if (m_pEventClick == nullptr) SetHover(control, pt);
      CControlUI* target = m_pEventClick != nullptr ? m_pEventClick : control;
      SendEvent(target, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
      return target != nullptr;
    }
    case WM_MOUSELEAVE:
      if (m_pEventClick == nullptr) SetHover(nullptr, m_ptLastMousePos);
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      CControlUI* control = FindControl(pt);
      // A control of another manager is ignored, and the press is reported as not handled.
      if (control == nullptr || control->GetManager() != this) return false;
      m_pEventClick = control;
      // Kept so that a button-up which ran a modal window can give the focus back.
      m_pFocusBeforeClick = m_pFocus;
      control->SetFocus();
      SetCapture();
      // SetFocus runs handlers that may reap the pressed control. The down event goes only to a
      // control that is still the pressed one.
      if (m_pEventClick == control) {
        SendEvent(control, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pt, wParam, lParam);
      }
      return true;
    }
    case WM_LBUTTONUP: {
      ReleaseCapture();
      CControlUI* control = m_pEventClick;
      m_pEventClick = nullptr;
      // WM_ENABLE with FALSE bumps m_timesDisabled, so a change across the button-up event shows
      // that a modal window ran. For example, 3 before and 4 after restores the earlier focus.
      const unsigned disabledBefore = m_timesDisabled;
      SendEvent(control, UIEVENT_BUTTONUP, pt, wParam, lParam);
      // A click that ran a modal window (the exit-password dialog of a close
      // button) gives the keyboard back to where it was before the click,
      // unless the click's own work has put it elsewhere: the digits typed
      // after the dialog is dismissed go on in the edit they were typed into.
      if (m_timesDisabled != disabledBefore && control != nullptr && m_pFocus == control &&
          m_pFocusBeforeClick != nullptr) {
        SetFocus(m_pFocusBeforeClick, true);
      }
      // Cleared on every release, so the next click records its own earlier focus.
      m_pFocusBeforeClick = nullptr;
      // The click may have run a modal window (the exit-password dialog of a
      // close button): the pointer is where it is now, not where it let go.
      HoverUnderPointer();
      return control != nullptr;
    }
    case WM_RBUTTONDOWN: {
      CControlUI* control = FindControl(pt);
      // A right press takes the focus but no capture, and its release is not handled here.
      if (control == nullptr) return false;
      control->SetFocus();
      SendEvent(control, UIEVENT_RBUTTONDOWN, pt, wParam, lParam);
      return true;
    }
    case WM_MOUSEWHEEL: {
      CControlUI* control = FindControl(pt);
      // The wheel goes to the control under the pointer, not to the focused one.
      SendEvent(control, UIEVENT_SCROLLWHEEL, pt, wParam, lParam);
      return control != nullptr;
    }
    default: return false;
  }
}

bool CPaintManagerUI::FocusNext(bool forward) {
  std::vector<CControlUI*> candidates;
  if (m_pRoot == nullptr) return false;
  // Collects every visible, enabled edit or button in search order. The callback returns null, so
  // it reports no control as found.
  m_pRoot->FindControl(
      [](CControlUI* control, void* data) -> CControlUI* {
        auto* list = static_cast<std::vector<CControlUI*>*>(data);
        if (control->GetInterface(u"Edit") != nullptr || control->GetInterface(u"Button") != nullptr) {
          list->push_back(control);
        }
        return nullptr;
      },
      &candidates, UIFIND_VISIBLE | UIFIND_ENABLED);
  if (candidates.empty()) return false;
  auto it = std::find(candidates.begin(), candidates.end(), m_pFocus);
  size_t index = 0;
  // With 4 candidates, forward from index 3 wraps to 0 and backward from 0 goes to 3. When the
  // focus is not a candidate, the first candidate gets it in either direction.
  if (it != candidates.end()) {
    size_t current = static_cast<size_t>(it - candidates.begin());
    index = forward ? (current + 1) % candidates.size() : (current + candidates.size() - 1) % candidates.size();
  }
  SetFocus(candidates[index]);
  return true;
}

bool CPaintManagerUI::HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Tab is taken before the focused control sees it, so no control receives a Tab key-down.
  if (uMsg == WM_KEYDOWN && wParam == VK_TAB) return FocusNext(true);
  if (m_pFocus == nullptr) return false;
  // Any message other than key-down or key-up becomes a character event. chKey is wParam cut to 16
  // bits.
  int type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
  SendEvent(m_pFocus, type, m_ptLastMousePos, wParam, lParam, static_cast<char16_t>(wParam));
  return true;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (m_hWndPaint == nullptr) return false;
  // The dialog base and the window base both pass a message on to here;
  // filters and controls see each delivery once.
  if (!MessageDelivery::FirstOfferTo(this)) return false;
  // The filters are copied so that one filter may add or remove filters. The first filter that
  // sets handled ends the message, and its result becomes lRes.
  std::vector<IMessageFilterUI*> filters = m_filters;
  for (IMessageFilterUI* filter : filters) {
    bool handled = false;
    LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = result;
      return true;
    }
  }
  switch (uMsg) {
    case WM_PAINT: {
      auto* request = reinterpret_cast<PaintRequest*>(lParam);
      if (request == nullptr) return false;
      // The painter is set for this paint only and the previous one is restored afterwards, so a
      // nested paint leaves the outer painter in place.
      HDC previous = m_hDcPaint;
      m_hDcPaint = request->hDC;
      Paint(request->rcPaint);
      m_hDcPaint = previous;
      lRes = 0;
      return true;
    }
    case WM_SIZE:
      // A resize only marks the layout stale and asks for a repaint. Returning false lets the
      // window handle it too.
      m_bUpdateNeeded = true;
      Invalidate();
      return false;
    case WM_ENABLE:
      // A disabled window takes no mouse input and does not see the pointer
      // leave: nothing of it stays hot meanwhile (a modal window runs over it).
      if (wParam == FALSE) {
        SetHover(nullptr, m_ptLastMousePos);
        // Counted only when the window is disabled; HandleMouse compares the count across a
        // button-up.
        ++m_timesDisabled;
      }
      return false;
    case WM_TIMER: {
      // Window timer ids that this manager did not hand out are left to the window.
      auto it = m_timers.find(static_cast<UINT>(wParam));
      if (it == m_timers.end()) return false;
      // The control receives its own local timer id in wParam, not the window's id.
      SendEvent(it->second.sender, UIEVENT_TIMER, m_ptLastMousePos, it->second.localId, lParam);
      lRes = 0;
      return true;
    }
    case kAsyncNotifyMessage:
      DeliverAsyncNotifications();
      lRes = 0;
      return true;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL: return HandleMouse(uMsg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return HandleKey(uMsg, wParam, lParam);
    default: return false;
  }
}
