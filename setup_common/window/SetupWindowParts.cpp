#include "setup_common/window/SetupWindowParts.h"

#include <QWidget>

#include "dui/window/CPaintManagerUI.h"
#include "dui/window/WindowStyle.h"
#include "foundation/controls/ZBoxes.h"
#include "setup_common/config/CSetupProjectController.h"

void ApplySetupPopupStyle(HWND window) {
  DWORD style = ::GetWindowLong(window, GWL_STYLE);
  style &= ~(WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  ::SetWindowLong(window, GWL_STYLE, style | WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

void HoldSetupWindowSize(CPaintManagerUI& manager, int width, int height) {
  // Both limits change in one step, before the size: the window manager
  // never sees a window that it may resize or maximise, not even between
  // two pages.
  if (QWidget* widget = manager.GetPaintWidget()) widget->setFixedSize(width, height);
  manager.SetInitSize(width, height);
  manager.SetMinInfo(width, height);
  manager.SetMaxInfo(width, height);
}

CButtonUI* MakeSetupCloseButton(const char16_t* name) {
  auto* close = new CButtonUI;
  close->SetName(name);
  close->SetFixedWidth(20);
  close->SetFixedHeight(20);
  close->SetToolTip(u"关闭");
  close->SetNormalImage(u"file='close.png' source='0,0,20,20'");
  close->SetHotImage(u"file='close.png' source='0,20,20,40'");
  close->SetPushedImage(u"file='close.png' source='0,20,20,40'");
  return close;
}

CContainerUI* MakeFloatingCloseBox(int rightMargin) {
  auto* box = new ZHorizontalBox;
  box->SetFloat(true);
  // A negative x is the distance of the box's right edge from the window's.
  box->SetFixedXY(SIZE{-rightMargin, 5});
  box->SetFixedWidth(20);
  box->SetFixedHeight(20);
  box->Add(MakeSetupCloseButton(u"btnClose"));
  return box;
}

CString BrandText(const char16_t* format) {
  CString text;
  text.Format(format, CSetupProjectController::GetInstance()->GetBrandName().GetString());
  return text;
}
