#pragma once

// A window object: it creates its native window (a DuiHostWidget), gets the
// window's messages in HandleMessage, and hears of the window's end in
// OnFinalMessage. The object may outlive its window; if it dies first, its
// window is destroyed with it. GUI thread.

#include "dui/core/UIDefs.h"
#include "dui/window/WindowStyle.h"

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: used as a handle, as the system's code does

  // Creates the window under `parent` (its owner, or its parent widget with
  // WS_CHILD), sends WM_CREATE and shows it when the style has WS_VISIBLE.
  // Null when WM_CREATE answers -1.
  HWND Create(HWND parent, const char16_t* name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
  HWND Create(HWND parent, const char16_t* name, DWORD style, DWORD exStyle, const RECT& rc);

  void ShowWindow(bool show = true, bool takeFocus = true);
  // Runs the window modally with its owner disabled; returns the wParam of
  // the last WM_CLOSE posted to it (Close's value). The window takes the
  // keyboard (unless it is disabled), and the keyboard goes back to where it
  // was when the window ends.
  UINT ShowModal();
  // Posts WM_CLOSE with `ret`.
  void Close(UINT ret = IDOK);
  // Centres the window over its owner (the screen when it has none).
  void CenterWindow();
  void ResizeClient(int cx = -1, int cy = -1);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  virtual const char16_t* GetWindowClassName() const = 0;
  virtual const char16_t* GetSuperClassName() const { return nullptr; }
  virtual UINT GetClassStyle() const { return 0; }
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd) {}

  // Stops the window from calling into this object and destroys it; for
  // destructors of classes whose members the window's messages use.
  void DestroyWindowOfDyingObject();

  HWND m_hWnd = nullptr;
  HWND m_hWndOwner = nullptr;

 private:
  LRESULT Dispatch(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
