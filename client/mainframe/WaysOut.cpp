/*
 * Gathers the main window's ways out: a close request, asked through the close dialog unless the
 * exit state already allows it; the exam's close order; closing every window after the page's
 * exit; and the window's own closing, which notifies the controls that the process will end,
 * closes the process's other windows, shows the taskbar and may start the executable again.
 */
#include "client/mainframe/WaysOut.h"

#include <unistd.h>

#include "client/common/ExitState.h"
#include "client/exitdlg/ZCloseDlg.h"
#include "dui/UIlib.h"
#include "foundation/log/CLogFile.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/process/Process.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"

namespace {

constexpr const char16_t* kWillBeExitProcess = u"Nofity_WillBeExitProcess";

// Every top-level window of the process (skipping `skip`) and their
// children get the message.
void SendToProcessWindows(UINT message, HWND skip) {
  WindowMessageRecord record;
  record.processId = static_cast<DWORD>(getpid());
  record.message = message;
  record.skip = skip;
  EnumWindows(SendMessageToProcessWindows, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

WaysOut::WaysOut(CWindowWnd& window, CPaintManagerUI& manager) : m_window(window), m_manager(manager) {}

void WaysOut::RequestClose() {
  switch (GetExitState()) {
    case kExitStateDialogOpen: return;
    case kExitStateNone: {
      ZCloseDlg closeDlg;
      // Any answer but 1 leaves the window open.
      if (closeDlg.ShowDialogModal(m_window.GetHWND()) != 1) return;
      // Keeps OnWindowClosing from starting the executable again.
      m_restart = false;
      SendWillBeExitProcess();
      m_window.Close(1);
      return;
    }
    default:
      // The exit is allowed (the page asked for it): close, and come back to
      // the login dialog as after the end of the exam.
      SendWillBeExitProcess();
      m_window.Close(1);
      return;
  }
}

void WaysOut::OnExamClosed() {
  TheLogFile().WriteLine(u"PMainFrame 收到关闭指令");
  ::PostMessage(m_window.GetHWND(), WM_CLOSE, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
}

void WaysOut::CloseAllAfterPageExit(bool pageAskedToExit) {
  if (pageAskedToExit) SendToProcessWindows(WM_CLOSE, nullptr);
}

void WaysOut::OnWindowClosing() {
  SendWillBeExitProcess();
  SendToProcessWindows(WM_CLOSE, m_window.GetHWND());
  ShowTaskbar(0);
  if (m_restart) process::Spawn(process::OwnExecutablePath(), {});
}

void WaysOut::SendWillBeExitProcess() {
  int flag = 1;
  TNotifyUI notify;
  notify.sType = kWillBeExitProcess;
  notify.pSender = m_manager.GetRoot();
  // The flag lives on this stack, so it is valid only while SendNotify runs.
  notify.wParam = reinterpret_cast<WPARAM>(&flag);
  if (notify.pSender != nullptr) m_manager.SendNotify(notify);
}
