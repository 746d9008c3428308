#pragma once

// The control that shows the exam web pages: it places the browser of its
// own ICefBrower over the control's rectangle in the window that hosts it,
// keeps the browser window's position and visibility in step with the
// control, and forwards URL loads, page function calls and the keyboard
// focus.
//
// The browser is made by the first layout (SetPos) that gives the control
// more than one pixel each way, by the first OpenURL once the control is in a
// window, or by MakeBrowserAfterPaint; a control kept one pixel high only
// holds the place of a page to come. Before that CallJSFunc runs nothing.
// Destroying the control destroys its ICefBrower: as the program's last one,
// that ends the process.
// GUI thread, except CallJSFunc.

#include <memory>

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

  // Makes the browser (see above) as a child of the host window; every call
  // moves it over `rc`, except while the host window is minimised.
  void SetPos(RECT rc, bool needInvalidate = true) override;
  // Makes the browser once the window has painted what it is about to show:
  // starting the browser keeps the window's thread busy for a while, and the
  // window shows its controls first.
  void MakeBrowserAfterPaint();
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  // Gives the page the keyboard focus (the control itself takes none).
  void SetFocus() override;

 private:
  // Makes the browser over the control's place unless it exists or the
  // control is in no window yet.
  void MakeBrowser();
  void ShowBrowserWindow();

  ICefBrower m_browser;
  // Work queued for later runs only while this lives.
  std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
