/*
 * Builds the progress page and drives it from the engine's messages. A status box with a label and
 * a progress bar shows the work as it goes. A floating end box sits at the same spot, with its
 * "done" label and confirm button hidden. WM_UNINSTALL_DONE swaps the status box's controls for
 * the end box's. A click on the confirm button ends the process through DeleteSelf. Every control
 * is found again by the name it was given when created, so a name changed in one place must be
 * changed in the other.
 */
#include "uninstaller/window/ZPage3.h"

#include <unistd.h>

#include "dui/window/CPaintManagerUI.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/program/RelaunchFromTemp.h"
#include "uninstaller/window/UninstallParts.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace uninstaller {

// The status box is added first and the floating end box second, so both occupy the same 150-pixel
// area at the top of the page.
ZPage3::ZPage3() {
  auto* page = new ZVerticalBox;
  page->Add(CreateStatusBox());
  page->Add(CreateEndBox());
  Add(page);
}

CContainerUI* ZPage3::CreateStatusBox() {
  auto* status = new ZVerticalBox;
  status->SetName(u"uninstallstatusparent");
  status->SetFixedHeight(150);
  status->SetInset(RECT{55, 0, 55, 0});
  AddVerticalSpace(status, 10);
  status->Add(MakeLabel(u"ui_ctrl_label_page3_uninstallstatus", u"正在卸载...", kFont14,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT, 20));
  AddVerticalSpace(status, 30);
  status->Add(MakeLabel(u"ui_ctrl_label_page3_uninstallprogress", u"卸载进度：", kFont14,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20));
  AddVerticalSpace(status, 10);
  status->Add(MakeProgressRow(new ZInstallProgressUI(ZInstallProgressUI::kUninstallerRemainderWidth),
                              u"ui_ctrl_progress_page3_uninstall", 0));
  return status;
}

CContainerUI* ZPage3::CreateEndBox() {
  auto* end = new ZVerticalBox;
  // Floating at (0,0) with the status box's 150-pixel height, this box overlays the status box
  // instead of being stacked below it.
  end->SetFloat(true);
  end->SetFixedXY(SIZE{0, 0});
  end->SetFixedWidth(560);
  end->SetFixedHeight(150);
  // The 220-pixel insets on each side of the 560-pixel width leave a 120-pixel column, the same
  // width as the label and the button.
  end->SetInset(RECT{220, 0, 220, 0});
  AddVerticalSpace(end, 30);
  CLabelUI* finished = MakeLabel(u"ui_ctrl_label_page3_finishuninstall", u"卸载完毕", kFont22,
                                 DT_SINGLELINE | DT_VCENTER | DT_CENTER, 40);
  finished->SetFixedWidth(120);
  finished->SetVisible(false);
  end->Add(finished);
  AddVerticalSpace(end, 20);
  CButtonUI* confirm = MakeBlueButton(u"CButtonUI_完成卸载", u"确  定", 120, 40);
  confirm->SetVisible(false);
  end->Add(confirm);
  return end;
}

void ZPage3::OnUninstallMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Both controls are looked up by the names given in CreateStatusBox. A name that no longer
  // matches gives null, and the checks below then skip that control.
  auto* bar = static_cast<ZInstallProgressUI*>(FindSubControl(u"ui_ctrl_progress_page3_uninstall"));
  auto* progress = static_cast<CLabelUI*>(FindSubControl(u"ui_ctrl_label_page3_uninstallprogress"));
  // wParam and lParam are passed through unchanged as the done count and the total to
  // UninstallFillWidth and UninstallProgressText.
  if (message == WM_UNINSTALL_PROGRESS) {
    if (lParam <= 0) return;  // the engine never reports an empty total; guard the division anyway
    if (bar != nullptr) bar->SetFillWidth(UninstallFillWidth(wParam, lParam));
    if (progress != nullptr) {
      progress->SetTextColor(0xFF666666);
      progress->SetText(UninstallProgressText(wParam, lParam));
    }
  } else if (message == WM_UNINSTALL_DONE) {
    // The whole status view is hidden before the end view is shown, because the two overlap on
    // screen.
    if (progress != nullptr) progress->SetVisible(false);
    if (CControlUI* status = FindSubControl(u"ui_ctrl_label_page3_uninstallstatus")) status->SetVisible(false);
    if (bar != nullptr) bar->SetVisible(false);
    if (CControlUI* finished = FindSubControl(u"ui_ctrl_label_page3_finishuninstall")) finished->SetVisible(true);
    if (CControlUI* confirm = FindSubControl(u"CButtonUI_完成卸载")) {
      confirm->SetVisible(true);
      // Focus moves to the confirm button so that it receives the keyboard at once.
      confirm->SetFocus();
    }
  }
}

void ZPage3::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr &&
      msg.pSender->GetName() == u"CButtonUI_完成卸载") {
    // DeleteSelf never returns, so nothing placed after it in this handler would run.
    DeleteSelf();
  }
}

// _exit ends the process with status 0 without running atexit handlers or static destructors, so
// no other code of the program runs once the copy has been deleted.
void DeleteSelf() {
  DeleteRunningCopy();
  _exit(0);
}

}  // namespace uninstaller
