#pragma once

// The ways out of the main window, and whether the client starts again for
// the next student afterwards. The close button and the window manager's
// close ask for the exit password (ZCloseDlg) - given, the client ends -
// unless the page has allowed the exit already; the completion page ends
// the exam (WM_EXAM_CLOSE); after the page's "examexit" every window of the
// process is closed each second. However the window closes, the page host
// hears that the process will end, the process's other windows are closed,
// the task bar shows again, and unless the exit password was given the
// client starts again, back at the login window. UI thread.

#include "platform/types.h"

class CPaintManagerUI;
class CWindowWnd;

class WaysOut {
 public:
  // `window` is the main window, `manager` its paint manager.
  WaysOut(CWindowWnd& window, CPaintManagerUI& manager);
  WaysOut(const WaysOut&) = delete;
  WaysOut& operator=(const WaysOut&) = delete;

  // The close button or the window manager's close.
  void RequestClose();
  // The completion page's end of the exam: the window closes.
  void OnExamClosed();
  // Each second of the main window: `pageAskedToExit` after the page's
  // "examexit".
  void CloseAllAfterPageExit(bool pageAskedToExit);
  // The main window closes.
  void OnWindowClosing();

 private:
  void SendWillBeExitProcess();

  CWindowWnd& m_window;
  CPaintManagerUI& m_manager;
  bool m_restart = true;
};
