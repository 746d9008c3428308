#pragma once

// One window's manager of its control tree: lays the tree out and paints it
// when the window paints, turns the window's mouse and key messages into
// control events (hover, capture, focus), delivers notifications to the
// window's notifiers, runs per-control timers, and holds the window's fonts,
// caption rectangle, size box, round corners and sizes. GUI thread.

#include <QFont>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dui/core/CControlUI.h"
#include "dui/render/FontTable.h"

class QWidget;

// What the window's widget hands over with WM_PAINT (lParam points at it):
// the painter of the paint event and the part to repaint.
struct PaintRequest {
  HDC hDC = nullptr;
  RECT rcPaint;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  void Init(HWND hWnd);
  HWND GetPaintWindow() const { return m_hWndPaint; }

  // Process-wide: the program's folder and the skin's resources.
  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  static CString GetInstancePath();
  static void SetResourcePath(const CString& path);
  static CString GetResourcePath();
  static bool SetResourceZip(const void* data, unsigned size);
  static bool IsResourceZipSet();

  // The root of the control tree; the manager owns it.
  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const { return m_pRoot; }
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  // Forget every pointer to a control that is being destroyed.
  void ReapObjects(CControlUI* control);

  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(const CString& name) const;
  CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, const CString& name) const;

  // Sizes and the caption.
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy);
  RECT GetSizeBox() const { return m_rcSizeBox; }
  void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
  RECT GetCaptionRect() const { return m_rcCaption; }
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
  SIZE GetClientSize() const;

  // Fonts by index in the order they were added.
  int AddFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic);
  const QFont& GetFont(int index) const { return m_fonts.GetFont(index); }
  const QFont& GetDefaultFontInfo() const { return m_fonts.GetDefaultFont(); }
  void SetDefaultFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic);
  int GetFontCount() const { return m_fonts.GetCount(); }
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD color) { m_dwDefaultFontColor = color; }
  DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }

  // Repainting and layout.
  void Invalidate(const RECT& rc);
  void Invalidate();
  void NeedUpdate() { m_bUpdateNeeded = true; }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }

  // Focus and capture.
  CControlUI* GetFocus() const { return m_pFocus; }
  // `givenBack`: the control had the focus before a modal window ran; it
  // takes it as it left it (an edit keeps its caret).
  void SetFocus(CControlUI* control, bool givenBack = false);
  void SetFocusNeeded(CControlUI* control) { SetFocus(control); }
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }

  // Per-control timers: a control's timer id is its own; the window timer
  // behind it gets a number of the manager's.
  bool SetTimer(CControlUI* control, UINT timerId, UINT elapse);
  bool KillTimer(CControlUI* control, UINT timerId);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();

  // Notifications. Async ones are delivered from the window's message queue.
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, const char16_t* type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);

  // Painting over the finished tree: each hook runs after the controls have
  // painted, until it is removed (or its control is destroyed). One hook per
  // control.
  using PostPaintHook = std::function<void(HDC hDC, const RECT& rcPaint)>;
  void SetPostPaint(CControlUI* control, PostPaintHook hook);
  void RemovePostPaint(CControlUI* control);
  bool HasPostPaint(CControlUI* control) const;

  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);

  // The manager's share of the window's messages; true when it handled one.
  // Filters and controls see each delivery of a message once, however many
  // layers of the window pass it on here.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // The painter of the paint in progress (the window's widget sets it).
  void SetCurrentPainter(HDC hDC) { m_hDcPaint = hDC; }
  HDC GetPaintDC() const { return m_hDcPaint; }
  QWidget* GetPaintWidget() const;

  // The message number of asynchronous notifications.
  static constexpr UINT kAsyncNotifyMessage = 0x7F00;

 private:
  struct TimerInfo {
    CControlUI* sender;
    UINT localId;
  };

  void Paint(const RECT& rcPaint);
  void UpdateLayout();
  bool HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0, char16_t key = 0);
  void SetHover(CControlUI* control, POINT pt);
  // The control under the pointer where it is now becomes the hot one.
  void HoverUnderPointer();
  void DeliverAsyncNotifications();
  bool FocusNext(bool forward);

  HWND m_hWndPaint = nullptr;
  HDC m_hDcPaint = nullptr;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  // The control that had the focus when the button that is down now was
  // pressed, and how often the window was disabled (a modal window ran over
  // it): together they let a click that ran a modal window give the
  // keyboard back.
  CControlUI* m_pFocusBeforeClick = nullptr;
  unsigned m_timesDisabled = 0;
  bool m_bMouseCapture = false;
  bool m_bUpdateNeeded = true;
  bool m_bFirstLayout = true;
  POINT m_ptLastMousePos;

  SIZE m_szInitWindowSize;
  SIZE m_szMinWindow;
  SIZE m_szMaxWindow;
  RECT m_rcSizeBox;
  RECT m_rcCaption;
  SIZE m_szRoundCorner;

  FontTable m_fonts;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;

  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_filters;
  std::vector<TNotifyUI> m_asyncNotify;
  std::vector<std::pair<CControlUI*, PostPaintHook>> m_postPaint;
  std::map<UINT, TimerInfo> m_timers;  // window timer id -> control timer
  UINT m_nextTimerId = 0x10000;
};
