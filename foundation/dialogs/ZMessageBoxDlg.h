#pragma once

// The client's message box: an optional icon, the message, OK and an
// optional Cancel, and an optional auto-close. Constructed by the caller,
// shown once, destroyed by the caller.

#include "foundation/dialogs/ZBaseDialog.h"

class CRichEditUI;

// Flags of ZMessageBoxDlg::Show; the first icon flag that is set wins.
constexpr UINT kMsgBoxCancel = 0x02;
constexpr UINT kMsgBoxQuestion = 0x04;
constexpr UINT kMsgBoxWarning = 0x08;
constexpr UINT kMsgBoxError = 0x10;
constexpr UINT kMsgBoxSuccess = 0x20;
// The class library's information box (AfxMessageBox with
// MB_ICONINFORMATION) drawn by this box: an information sign, never the
// success tick, which would make a refusal look accepted.
constexpr UINT kMsgBoxInformation = 0x40;

class ZMessageBoxDlg : public ZBaseDialog {
 public:
  static constexpr UINT kAutoCloseTimerId = 235;

  ZMessageBoxDlg();
  ~ZMessageBoxDlg() override;

  // 1 for OK; 2 for Cancel, the close button or the auto-close. The title
  // becomes the window's title (for the desktop's window lists; the box
  // itself has no place that shows it). The box takes the keyboard with
  // the focus on OK: Return answers OK, Esc as the close button.
  UINT Show(HWND parent, const CString& title, const CString& text, UINT flags, bool autoClose = false,
            UINT autoCloseMs = 0);

  void Notify(TNotifyUI& msg) override;
  void InitWindow() override;

  // The icon file for the flags (relative to the skin image folder); empty
  // when no icon flag is set.
  static CString IconFileFor(UINT flags);

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZMessageBoxDlg"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;
  virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

 private:
  CControlUI* CreateCaptionRow();
  CControlUI* CreateIconRow();
  CControlUI* CreateTextRow();
  CControlUI* CreateButtonRow();

  CString m_sSkinImageFolder;
  CRichEditUI* m_pText = nullptr;
  CControlUI* m_pIcon = nullptr;
};
