#pragma once

// The uninstaller's window: the setup programs' wizard (SetupWizardFrame)
// with three pages - confirmation, location, progress - over a skin
// background. When the product's Uninstall entry is missing or names another
// product, a message box says so and it quits.
// A local object of the program's start-up. GUI thread; the engine reaches
// it only through posted messages.

#include "installer/registry/InstalledProduct.h"
#include "setup_common/window/SetupWizardFrame.h"

class CTabLayoutUI;
class ZUninstallObj;

namespace uninstaller {

class ZMainFrame : public SetupWizardFrame {
 public:
  // `engine` must outlive the window.
  explicit ZMainFrame(ZUninstallObj& engine);

  void ShowSettingsPage();
  void StartUninstall();
  const InstalledProductInfo& Product() const { return m_product; }

 private:
  // Reads the product's Uninstall entry; quits when it is not ours.
  void InitWindow() override;
  // The skin background with the title row and the headline above the pages.
  CControlUI* CreateRootLayout() override;
  void AddPages(CTabLayoutUI* tab) override;
  // Y and N answer the first page; the engine's messages go to the progress
  // page.
  bool OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateTitleRow();
  // Tells the user that the registered install folder was left whole.
  void ShowFolderLeft();
  void Quit();

  ZUninstallObj& m_engine;
  InstalledProductInfo m_product;
};

}  // namespace uninstaller
