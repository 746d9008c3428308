#pragma once

// The updater's window: the setup programs' wizard (SetupWizardFrame) with
// three pages. At creation it asks the update engine for the update kind and
// shows the page for no update or the page that offers it; "立即更新" grows
// the window, lists the version description and starts the engine, whose
// posted messages move the progress bar and finally close the window.
//
// A local object of the program's start-up; its window does not delete it.
// GUI thread; the engine's worker reaches it only through posted messages.

#include "setup_common/window/SetupWizardFrame.h"

class ZUpdateObj;
class ZUpDatingPage;

class ZMainFrame : public SetupWizardFrame {
 public:
  // The identifier of the embedded skin archive.
  static constexpr int kSkinResourceId = 178;
  static constexpr int kPageNoUpdate = 0;
  static constexpr int kPageOffer = 1;
  static constexpr int kPageUpdating = 2;

  // `engine` must outlive the window.
  explicit ZMainFrame(ZUpdateObj& engine);

  void OnUpdateNowClick();
  void OnUpdateProgress(WPARAM done, LPARAM total);

  void InitWindow() override;

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateRootLayout() override;
  bool OnButtonClick(const CString& name) override;

 private:
  ZUpDatingPage* UpdatingPage();

  ZUpdateObj& m_engine;
};
