#pragma once

// ZLoginDlg: the full-screen window in which a student identifies himself.
// Step 1 takes the student number, tests the connection to the invigilator
// machine and fetches the student's information; step 2 shows the name and
// takes the number a second time, then runs the main window modally inside
// the confirm handler. While it is open the task bar is hidden and the
// keyboard lock is installed; the window is left only through the
// exit-password dialog, or closed by the main window. A bar at the bottom
// sets the invigilator machine's address; Alt+I backs up and clears the
// downloaded exam data. Constructed by its caller, shown once with
// ShowDialogModal, destroyed by the caller. UI thread.

#include "client/settings/ZConfigInfo.h"
#include "foundation/dialogs/ZBaseDialog.h"
#include "foundation/timer/ZTimer.h"

class CButtonUI;
class CLabelUI;
class StartupPhases;
class CContainerUI;
class COptionUI;
class ZEditUI;
class ZNetImgUI;

class ZLoginDlg : public ZBaseDialog, public ITimer {
 public:
  // The hot key id of Alt+I.
  static constexpr int kHotKeyId = 51;
  // The message label's text while the main window is being opened.
  static constexpr const char16_t* kLoggingInText = u"登录中......";

  // `phases`: the client's start-up sequence, told when the window shows and
  // handed on to the main window; none for a window on its own.
  explicit ZLoginDlg(StartupPhases* phases = nullptr);
  ~ZLoginDlg() override;

  void Notify(TNotifyUI& msg) override;
  void InitWindow() override;
  void OnTimer(UINT, DWORD) override {}

  void OnSearch();
  void OnConfirmLogin();
  void OnCancelAccount();
  void ToggleProxyBar();
  void OnSetServerIp();
  void RequestExit();
  void OnHotKey(LPARAM lParam);
  void FillServerIp();

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZLoginDlg"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;

 private:
  // The control tree, one builder per panel (ZLoginDlgLayout.cpp).
  CControlUI* CreatePage();
  CControlUI* CreatePictureBox();
  CControlUI* CreateFirstStep();
  CControlUI* CreateSecondStep();
  CControlUI* CreateSecondStepForm();
  CControlUI* CreateProxyBar();
  CControlUI* CreateVersionLabel();
  CControlUI* CreateCloseBox();

  // Shows step 1 or step 2 and the picture box's matching background.
  void ShowStep(int step);
  // Runs the connection test with the wait window; true on "success".
  bool RunConnectionTest();

  StartupPhases* m_phases = nullptr;
  HWND m_registeredWindow = nullptr;
  bool m_hotKeyRegistered = false;
  ZConfigInfo m_configInfo;
  CString m_studentNumber;  // the text of the last search

  // Owned by the control tree.
  ZEditUI* m_pNumberEdit = nullptr;
  ZEditUI* m_pConfirmEdit = nullptr;
  ZEditUI* m_pAddressEdit = nullptr;
  CButtonUI* m_pSearchButton = nullptr;
  CButtonUI* m_pLoginButton = nullptr;
  CLabelUI* m_pNameLabel = nullptr;
  CLabelUI* m_pMessageLabel = nullptr;
  ZNetImgUI* m_pPhoto = nullptr;
  CControlUI* m_pPictureBox = nullptr;
  CControlUI* m_pFirstStep = nullptr;
  CControlUI* m_pSecondStep = nullptr;
  CControlUI* m_pAddressRow = nullptr;
  COptionUI* m_pProxyOption = nullptr;
};
