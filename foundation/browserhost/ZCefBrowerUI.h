#pragma once

// The control that shows the exam web pages: it places the browser of its
// own ICefBrower over the control's rectangle in the window that hosts it,
// keeps the browser window's position and visibility in step with the
// control, and forwards URL loads, page function calls and the keyboard
// focus.
//
// The browser is made by the first layout (SetPos), by the first OpenURL
// once the control is in a window, or by MakeBrowser. A control in its
// deferred mode holds the place of a page to come: layout makes no browser,
// and a browser made meanwhile (to have the page's engine ready) stays off
// the screen until the control has left that mode and has been given its
// place by the next layout. Before the browser exists CallJSFunc runs
// nothing.
// Destroying the control destroys its ICefBrower: as the program's last one,
// that ends the process.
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

  // Makes the browser (see above) as a child of the host window; every call
  // moves it over `rc`, except while the host window is minimised.
  void SetPos(RECT rc, bool needInvalidate = true) override;
  // Enters or leaves the deferred mode (see above); leaving it asks for the
  // layout that gives the control its place.
  void SetDeferred(bool deferred);
  bool IsDeferred() const { return m_placement == Placement::Deferred; }
  // Makes the browser over the control's place unless it exists or the
  // control is in no window yet. Starting the browser keeps the window's
  // thread busy for a while.
  void MakeBrowser();
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  // Gives the page the keyboard focus (the control itself takes none).
  void SetFocus() override;

 private:
  // Shows the browser's window while the control is visible and placed,
  // hides it otherwise.
  void ShowBrowserWindow();

  enum class Placement {
    Placed,    // the browser shows in the control's place
    Deferred,  // the place of a page to come: nothing on the screen
    Awaiting,  // out of the deferred mode, until the next layout places it
  };

  ICefBrower m_browser;
  Placement m_placement = Placement::Placed;
};
