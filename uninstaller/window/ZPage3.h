#pragma once

// The uninstaller's last page: the progress while the engine removes the
// installation, then "卸载完毕" and the confirm button, which ends the
// program and deletes its temporary copy.

#include "dui/core/CContainerUI.h"

namespace uninstaller {

class ZPage3 : public CContainerUI, public INotifyUI {
 public:
  ZPage3();
  // The engine's progress and done messages.
  void OnUninstallMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Notify(TNotifyUI& msg) override;

 private:
  CContainerUI* CreateStatusBox();
  CContainerUI* CreateEndBox();
};

// Deletes the running program's own file (with its work folder) and ends
// the process with 0.
[[noreturn]] void DeleteSelf();

}  // namespace uninstaller
