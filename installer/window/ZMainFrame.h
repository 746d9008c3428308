#pragma once

// The installer's window: the setup programs' wizard (SetupWizardFrame) with
// the four pages. It starts the install engine from the settings page,
// follows its progress through posted messages, and quits from the finish
// or close button. A local object of the program's start-up. GUI thread.

#include "setup_common/window/SetupWizardFrame.h"

class ZInstallObj;

namespace installer {

class ZMainFrame : public SetupWizardFrame {
 public:
  // `engine` must outlive the window.
  explicit ZMainFrame(ZInstallObj& engine);
  ~ZMainFrame() override;

  void OnInstallClick();
  void OnInstallMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // True once the engine reported that nothing could be installed.
  bool InstallFailed() const { return m_failed; }
  void InitShadow() override;

 private:
  // Opens on the settings page.
  void InitWindow() override;
  void AddPages(CTabLayoutUI* tab) override;
  // The engine's messages go to OnInstallMessage.
  bool OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Shows the engine's failure text (an id into the hand-off table) in a
  // message box, then closes the window.
  void ShowInstallFailure(int textId);

  ZInstallObj& m_engine;
  bool m_failed = false;
};

// The shadow of the installer's main window while it exists; the settings
// page changes its image when it resizes the window.
Velnix::CShadowWindow* TheMainShadow();

}  // namespace installer
