#pragma once

// ZCloseDlg: the small modal window that stands between a student and
// leaving the exam client. It closes with 1 only after the right exit
// password, with 2 after Cancel (or Esc), and keeps the exit state up to date
// while it is open. Constructed by its caller, shown once with ShowDialogModal,
// destroyed by the caller. UI thread.

#include "client/settings/ZConfigInfo.h"
#include "foundation/dialogs/ZBaseDialog.h"

class ZEditUI;

class ZCloseDlg : public ZBaseDialog {
 public:
  // Sets the exit state to "dialog open".
  ZCloseDlg();
  ~ZCloseDlg() override;

  void Notify(TNotifyUI& msg) override;
  // The password edit takes the keyboard: the student types at once.
  void InitWindow() override;

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZCloseDlg"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;

 private:
  CControlUI* CreateInputRow();
  CControlUI* CreateButtonRow();
  // Closes with 1 for the right password, otherwise tells the student so.
  void CheckPassword();
  // Cancel (the button or Esc): exit state "none", closes with 2.
  void Cancel();

  ZEditUI* m_pPassword = nullptr;
  ZConfigInfo m_configInfo;
};
