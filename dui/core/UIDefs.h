#pragma once

// The toolkit's shared vocabulary: text style bits, control events,
// notification names, and the records that carry events and notifications.

#include "platform/text/CString.h"
#include "platform/types.h"

class QPainter;
class CControlUI;

// Painting goes to a painter; the name is the one the system's code uses.
using HDC = QPainter*;

// Text style bits (DrawText's).
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// Edit window styles that the rich edit understands.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_DISABLENOSCROLL = 0x2000;

// Control events (TEventUI::Type).
enum {
  UIEVENT__FIRST = 1,
  UIEVENT__KEYBEGIN,
  UIEVENT_KEYDOWN,
  UIEVENT_KEYUP,
  UIEVENT_CHAR,
  UIEVENT_SYSKEY,
  UIEVENT__KEYEND,
  UIEVENT__MOUSEBEGIN,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_DBLCLICK,
  UIEVENT_CONTEXTMENU,
  UIEVENT_SCROLLWHEEL,
  UIEVENT__MOUSEEND,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
  UIEVENT_WINDOWSIZE,
  UIEVENT_SETCURSOR,
  UIEVENT_TIMER,
  UIEVENT__LAST,
};

// The wParam of UIEVENT_SETFOCUS when the focus comes back to a control that
// had it before a modal window ran.
constexpr WPARAM kFocusGivenBack = 1;

// Control state bits.
constexpr UINT UISTATE_FOCUSED = 0x01;
constexpr UINT UISTATE_SELECTED = 0x02;
constexpr UINT UISTATE_DISABLED = 0x04;
constexpr UINT UISTATE_HOT = 0x08;
constexpr UINT UISTATE_PUSHED = 0x10;
constexpr UINT UISTATE_READONLY = 0x20;
constexpr UINT UISTATE_CAPTURED = 0x40;

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00;
constexpr UINT UIFIND_VISIBLE = 0x01;
constexpr UINT UIFIND_ENABLED = 0x02;
constexpr UINT UIFIND_HITTEST = 0x04;
constexpr UINT UIFIND_TOP_FIRST = 0x08;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Notification names.
inline constexpr const char16_t* DUI_MSGTYPE_CLICK = u"click";
inline constexpr const char16_t* DUI_MSGTYPE_SELECTCHANGED = u"selectchanged";
inline constexpr const char16_t* DUI_MSGTYPE_VALUECHANGED = u"valuechanged";
inline constexpr const char16_t* DUI_MSGTYPE_SETFOCUS = u"setfocus";
inline constexpr const char16_t* DUI_MSGTYPE_KILLFOCUS = u"killfocus";
inline constexpr const char16_t* DUI_MSGTYPE_WINDOWINIT = u"windowinit";
inline constexpr const char16_t* DUI_MSGTYPE_TEXTCHANGED = u"textchanged";
inline constexpr const char16_t* DUI_MSGTYPE_RETURN = u"return";
inline constexpr const char16_t* DUI_MSGTYPE_TIMER = u"timer";
inline constexpr const char16_t* DUI_MSGTYPE_TABSELECT = u"tabselect";

// An input event as a control sees it.
struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse;
  char16_t chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A notification from a control to the window's notifiers.
struct TNotifyUI {
  CString sType;
  CString sVirtualWnd;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receives the notifications of a paint manager.
class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

// Sees the window's messages before the paint manager handles them.
class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

// Builds controls named in a skin file; the system's windows build theirs in
// code, so no builder ever runs, but the interface is part of their type.
class IDialogBuilderCallback {
 public:
  virtual CControlUI* CreateControl(const char16_t* pstrClass) = 0;

 protected:
  ~IDialogBuilderCallback() = default;
};

// Mouse coordinates packed into lParam as signed 16-bit halves.
inline LPARAM MakePointLParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
inline int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
inline int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

inline bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool IntersectRect(RECT* out, const RECT& a, const RECT& b);
