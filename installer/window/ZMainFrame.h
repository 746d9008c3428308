#pragma once

// The installer's window: 560 wide, captionless, with a drop shadow and the
// four wizard pages. It starts the install engine from the settings page,
// follows its progress through posted messages, and quits from the finish
// or close button. A local object of the program's start-up. GUI thread.

#include "dui/window/WindowImplBase.h"
#include "updater/setup_common/CShadowWindow.h"

class CContainerUI;
class ZInstallObj;

namespace installer {

class ZMainFrame : public WindowImplBase {
 public:
  static constexpr int kSkinResourceId = 178;
  static constexpr int kIconResourceId = 128;

  // `engine` must outlive the window.
  explicit ZMainFrame(ZInstallObj& engine);
  ~ZMainFrame() override;

  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnFinalMessage(HWND) override {}

  void OnInstallClick();
  void OnInstallMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // True once the engine reported that nothing could be installed.
  bool InstallFailed() const { return m_failed; }
  void InitShadow();
  int GetResourceID() const { return kSkinResourceId; }
  Velnix::CShadowWindow& Shadow() { return m_shadow; }

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZMainFrame2"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  LRESULT OnCreateWindow();
  void CreateTabLayout();
  void CreatePages(CContainerUI* tab);
  void CreateTitleBar(CContainerUI* root);
  void SetHeight(int height);
  void SelectTab(int index);
  // Shows the engine's failure text (an id into the hand-off table) in a
  // message box, then closes the window.
  void ShowInstallFailure(int textId);

  ZInstallObj& m_engine;
  Velnix::CShadowWindow m_shadow;
  bool m_failed = false;
};

// The shadow of the installer's main window while it exists; the settings
// page changes its image when it resizes the window.
Velnix::CShadowWindow* TheMainShadow();

}  // namespace installer
