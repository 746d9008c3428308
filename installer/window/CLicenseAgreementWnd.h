#pragma once

// The licence agreement the installer carries (resource "TXT" 177), shown
// read-only in a scrollable text over a skin background, with the skin's
// scroll bar always shown. A tool window: it has no taskbar entry. Built,
// run modally and destroyed for each opening. GUI thread.

#include "dui/controls/CScrollBarUI.h"
#include "dui/window/WindowImplBase.h"
#include "setup_common/window/CShadowWindow.h"

namespace installer {

class CLicenseAgreementWnd : public WindowImplBase {
 public:
  static constexpr int kLicenseResourceId = 177;

  CLicenseAgreementWnd() = default;
  ~CLicenseAgreementWnd() override;

  // Creates the window over `parent`, centres it, gives it its shadow and
  // runs it modally; returns the value it closed with.
  UINT Open(HWND parent);

  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnFinalMessage(HWND) override {}
  void InitShadow();

  // The licence as UTF-16 (a byte-order mark stays as U+FEFF); empty when
  // the resource is missing or empty.
  static CString LoadLicenseText();

 protected:
  const char16_t* GetWindowClassName() const override { return u"LicenseAgreementWnd"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  CControlUI* CreateLayout();
  // The text's scroll bar: 15 wide, the skin's thumb and track, no arrows.
  static void DressScrollBar(CScrollBarUI* bar);
  Velnix::CShadowWindow m_shadow;
};

}  // namespace installer
