#pragma once

// The updater's window: 560 pixels wide, captionless, dragged by any point of
// its background, with a drop shadow drawn from a skin image. At creation it
// asks the update engine for the update kind and shows the page for no
// update or the page that offers it; "立即更新" grows the window, lists the
// version description and starts the engine, whose posted messages move the
// progress bar and finally close the window.
//
// A local object of the program's start-up; its window does not delete it.
// GUI thread; the engine's worker reaches it only through posted messages.

#include "foundation/dialogs/ZBaseDialog.h"
#include "updater/setup_common/CShadowWindow.h"

class ZUpdateObj;
class ZUpDatingPage;

class ZMainFrame : public ZBaseDialog {
 public:
  // The identifier of the embedded skin archive.
  static constexpr int kSkinResourceId = 178;
  static constexpr int kIconResourceId = 128;
  static constexpr int kPageNoUpdate = 0;
  static constexpr int kPageOffer = 1;
  static constexpr int kPageUpdating = 2;

  // `engine` must outlive the window.
  explicit ZMainFrame(ZUpdateObj& engine);
  ~ZMainFrame() override;

  // Sets up the drop shadow; once, after the window exists.
  void InitShadow();
  void OnUpdateNowClick();
  void OnUpdateProgress(WPARAM done, LPARAM total);

  void Notify(TNotifyUI& msg) override;
  void InitWindow() override;
  void OnFinalMessage(HWND hWnd) override;

  int GetResourceID() const { return kSkinResourceId; }
  Velnix::CShadowWindow& Shadow() { return m_shadow; }

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZBaseDialog"; }
  CString GetSkinFolder() override { return CString(); }
  CString GetSkinFile() override { return CString(); }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;

 private:
  void RegisterFonts();
  ZUpDatingPage* UpdatingPage();

  ZUpdateObj& m_engine;
  Velnix::CShadowWindow m_shadow;
};
