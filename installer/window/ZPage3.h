#pragma once

// The installer's progress page: the animation and the progress bar.

#include "dui/core/CContainerUI.h"

namespace installer {

class ZPage3 : public CContainerUI, public INotifyUI {
 public:
  ZPage3();
  ~ZPage3() override;
  // Registers as notifier.
  void DoInit() override;
  // Showing the page starts the animation with its first picture: the
  // installation may take less than one frame's time.
  void SetVisible(bool visible = true) override;
  void Notify(TNotifyUI& msg) override {}
  void ShowProgress(WPARAM done, LPARAM total);

 private:
  CPaintManagerUI* m_registeredWith = nullptr;
};

// The fill width for done / total of a 520-pixel bar (truncated, at most
// 515), and the percentage text; total must be positive.
int InstallFillWidth(WPARAM done, LPARAM total);
CString InstallProgressText(WPARAM done, LPARAM total);

}  // namespace installer
