#pragma once

// The installer's settings page: the licence agreement check box and link,
// the options panel (install folder, desktop link, quick launch, auto-start)
// and the install button, which the main window handles.

#include "dui/core/CContainerUI.h"

namespace installer {

class ZPage2 : public CContainerUI, public INotifyUI {
 public:
  ZPage2();
  ~ZPage2() override;

  void DoInit() override;
  void Notify(TNotifyUI& msg) override;

  CString GetInstallFolder();
  void OnBrowse();
  void OnAgreementChanged();
  void ShowLicenseWindow();
  void ToggleOptionsPanel();

  // The chooser the browse button opens; tests replace it.
  using FolderChooser = CString (*)(const CString& title);
  static void SetFolderChooser(FolderChooser chooser);

 private:
  CContainerUI* CreateButtonPanel();
  CContainerUI* CreateOptionsPanel();
  CContainerUI* CreateAgreementRow();
  CPaintManagerUI* m_registeredWith = nullptr;
};

}  // namespace installer
