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
  enum Page { kPageNoUpdate = 0, kPageOffer = 1, kPageUpdating = 2 };

  // `engine` must outlive the window.
  explicit ZMainFrame(ZUpdateObj& engine);

  void OnUpdateNowClick();
  void OnUpdateProgress(WPARAM done, LPARAM total);

 private:
  // Shows the page for the update kind.
  void InitWindow() override;
  void AddPages(CTabLayoutUI* tab) override;
  // The engine's progress moves the bar; its end closes the window.
  bool OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  ZUpDatingPage* UpdatingPage();

  ZUpdateObj& m_engine;
};
