#pragma once

// The control that shows the exam web pages: it places the browser of its
// own ICefBrower over the control's rectangle in the window that hosts it,
// keeps the browser window's position and visibility in step with the
// control, and forwards URL loads, page function calls and the keyboard
// focus.
//
// The browser exists only after the first SetPos (layout); before that
// OpenURL loads nothing and CallJSFunc runs nothing. Destroying the control
// destroys its ICefBrower: as the program's last one, that ends the process.
// GUI thread, except CallJSFunc.

#include "browser/facade/ICefBrower.h"
#include "dui/core/CControlUI.h"
#include "platform/text/CString.h"

class ZCefBrowerUI : public CControlUI {
 public:
  ZCefBrowerUI() = default;
  ~ZCefBrowerUI() override = default;

  void OpenURL(const CString& url);

  // Runs func(n, ' text ' ) or, with `raw` not 0, func(n,  text  ) in the
  // page while the host window exists; always the empty text. Any thread.
  CString CallJSFunc(const CString& func, int n, const CString& text, int raw);

  // The first call creates the browser as a child of the host window; every
  // call moves it over `rc`, except while the host window is minimised.
  void SetPos(RECT rc, bool needInvalidate = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  // Gives the page the keyboard focus (the control itself takes none).
  void SetFocus() override;

 private:
  void ShowBrowserWindow();

  ICefBrower m_browser;
};
