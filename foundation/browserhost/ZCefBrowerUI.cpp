/*
 * Keeps the ICefBrower window in step with the control's layout and visibility through three
 * placement states. SetPos moves the window, SetDeferred switches states, and ShowBrowserWindow
 * shows it only while the control is visible and Placed.
 */
#include "foundation/browserhost/ZCefBrowerUI.h"

#include "dui/window/CPaintManagerUI.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

void ZCefBrowerUI::OpenURL(const CString& url) {
  MakeBrowser();
  m_browser.OpenURL(url.GetString());
}

CString ZCefBrowerUI::CallJSFunc(const CString& func, int n, const CString& text, int raw) {
  CPaintManagerUI* manager = GetManager();
  if (!manager || !IsWindow(manager->GetPaintWindow())) return CString();
  return CString(m_browser.CallJSFunc(func.GetString(), n, text.GetString(), raw));
}

void ZCefBrowerUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  // While deferred, layout neither makes nor moves the browser.
  if (m_placement == Placement::Deferred) return;
  MakeBrowser();
  CPaintManagerUI* manager = GetManager();
  const HWND web = m_browser.GetWebWnd();
  // While the window is minimised the move is skipped; the next SetPos after a restore moves it.
  if (!manager || !web || IsIconic(manager->GetPaintWindow())) return;
  MoveWindow(web, rc.left, rc.top, RectWidth(rc), RectHeight(rc));
  // Awaiting becomes Placed only after a move, so the page never shows at a stale place.
  if (m_placement == Placement::Awaiting) {
    m_placement = Placement::Placed;
    ShowBrowserWindow();
  }
}

void ZCefBrowerUI::SetDeferred(bool deferred) {
  if (deferred) {
    m_placement = Placement::Deferred;
    // Hides a browser that was already showing.
    ShowBrowserWindow();
  } else if (m_placement == Placement::Deferred) {
    m_placement = Placement::Awaiting;
    NeedUpdate();
  }
}

void ZCefBrowerUI::MakeBrowser() {
  if (m_browser.GetWebWnd()) return;
  CPaintManagerUI* manager = GetManager();
  if (!manager || !IsWindow(manager->GetPaintWindow())) return;
  // Bound at the current rectangle; it shows only if the state is Placed.
  m_browser.BindWnd(manager->GetPaintWindow(), GetPos());
  ShowBrowserWindow();
}

void ZCefBrowerUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  ShowBrowserWindow();
}

void ZCefBrowerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  ShowBrowserWindow();
}

void ZCefBrowerUI::SetFocus() { m_browser.SetFocus(); }

void ZCefBrowerUI::ShowBrowserWindow() {
  const HWND web = m_browser.GetWebWnd();
  if (!web) return;
  if (IsVisible() && m_placement == Placement::Placed) {
    if (!IsWindowVisible(web)) ShowWindow(web, SW_SHOW);
  } else if (IsWindowVisible(web)) {
    ShowWindow(web, SW_HIDE);
  }
}
