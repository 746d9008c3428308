#pragma once

// The uninstaller's window: a three-page wizard - confirmation, location,
// progress - over a skin background, with a drop shadow. When the product's
// Uninstall entry is missing or names another product, a message box says
// so and it quits.
// A local object of the program's start-up. GUI thread; the engine reaches
// it only through posted messages.

#include "dui/window/WindowImplBase.h"
#include "installer/registry/InstalledProduct.h"
#include "updater/setup_common/CShadowWindow.h"

class CContainerUI;
class ZUninstallObj;

namespace uninstaller {

class ZMainFrame : public WindowImplBase {
 public:
  static constexpr int kSkinResourceId = 147;
  static constexpr int kIconResourceId = 128;

  // `engine` must outlive the window.
  explicit ZMainFrame(ZUninstallObj& engine);
  ~ZMainFrame() override;

  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnFinalMessage(HWND) override {}

  void ShowSettingsPage();
  void StartUninstall();
  void InitShadow();
  int GetResourceID() const { return kSkinResourceId; }
  const InstalledProductInfo& Product() const { return m_product; }

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZMainFrame"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnCreateWindow();
  CControlUI* CreateRootLayout();
  void CreatePages(CContainerUI* tab);
  CControlUI* CreateTitleRow();
  void RegisterFonts();
  int CurrentPage();
  // Tells the user that the registered install folder was left whole.
  void ShowFolderLeft();
  void Quit();

  ZUninstallObj& m_engine;
  InstalledProductInfo m_product;
  Velnix::CShadowWindow m_shadow;
};

}  // namespace uninstaller
