/*
 * Runs the main window's messages, clock and shutdown. The window gets full-screen size and fonts
 * before it exists; InitWindow registers it with the session, sets the error notice and starts a
 * one-second timer. Each tick feeds the page host's notice to the notice bar, logs growing counts
 * of unanswered heartbeats and passes the page's exit request to WaysOut. Close requests from the
 * button, the system menu and WM_CLOSE with wParam 0 all go through WaysOut. The object deletes
 * itself on its final message, and its destructor stops everything before the window goes.
 */
#include "client/mainframe/PMainFrame.h"

#include <cerrno>

#include "browser/bridge/PageMessage.h"
#include "client/common/ClientMessageBox.h"
#include "client/common/ClientMessages.h"
#include "client/common/MediaRequests.h"
#include "client/common/StartupPhases.h"
#include "client/keyboard/HotKey.h"
#include "client/keyboard/KeyboardHook.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "dui/UIlib.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/config/CProjectModuleController.h"
#include "foundation/log/CLogFile.h"
#include "foundation/winhelpers/TrayIcon.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowProperty.h"

namespace {

constexpr UINT WM_MOUSE_LEFT_DOWN = 513;

// A message of a page of ours, as the page bridge hands it over.
bool IsPageMessage(WPARAM wParam, LPARAM lParam) {
  // The bridge passes the tag in wParam and a COPYDATASTRUCT pointer in lParam; both the pointer
  // and its data must be non-null.
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  return webvane::IsPageRequestTag(wParam) && data != nullptr && data->lpData != nullptr;
}

}  // namespace

PMainFrame::PMainFrame(StartupPhases* phases) : m_phases(phases) {
  // The timer reports its ticks back to this object through OnTimer.
  m_mainTimer.sink = this;
  // Resets the shared tray icon record for this window.
  TheTrayIconRecord() = TrayIconRecord();
}

PMainFrame::~PMainFrame() {
  // m_registeredWindow is set only in InitWindow, so a window that never initialised unregisters
  // nothing.
  if (m_registeredWindow != nullptr) {
    TheUser().UnregisterWindow(m_registeredWindow);
    if (m_hotKeyRegistered) UnregisterHotKey(m_registeredWindow, kHotKeyId);
  }
  // The error notice's callback posts to this window, so it is cleared before the window goes.
  TheUser().SetErrorNotice(nullptr);
  // Here, not left to the members' destructors: destroying the window below
  // ends the process.
  ZTimer::StopAndClear(m_mainTimer);
  m_recordingClock.Close();
  m_player.Close();
  m_deviceTest.StopRecording();
  DeleteTrayIcon();
  // The controls go with the window before the page host's browser ends the
  // process; the window must not call into this object meanwhile.
  DestroyWindowOfDyingObject();
}

// Runs the base handling first, then frees the heap object that RunMainFrameModal created.
void PMainFrame::OnFinalMessage(HWND hWnd) {
  ZBaseDialog::OnFinalMessage(hWnd);
  delete this;
}

void PMainFrame::SetCommandLineStudent(const CString& number) {
  // An empty number leaves the flag unchanged, and no call ever clears it.
  if (!number.IsEmpty()) m_commandLineStudent = true;
}

void PMainFrame::InitWindowSize() {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  m_PaintManager.SetInitSize(width, height);
  m_PaintManager.SetMinInfo(width, height);
  // 85 pixels of the screen height are kept out of the content area.
  m_contentHeight = height - 85;
  // The result is stored so the destructor unregisters the hot key only if this call succeeded.
  m_hotKeyRegistered = RegisterHotKey(m_hWnd, kHotKeyId, MOD_ALT, 68);
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 0});
  // The order of these calls fixes the font indexes that controls pass to SetFont: sizes 12, 14,
  // 16, 20 and 30, then the 30-point second face.
  for (int size : {12, 14, 16, 20, 30}) m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
  m_PaintManager.AddFont(u"黑体", 30, false, false, false);
}

void PMainFrame::InitWindow() {
  CProjectModuleController& config = *CProjectModuleController::GetInstance();
  ::SetProp(m_hWnd, config.GetWindowPropName(), config.GetHProp());
  m_registeredWindow = m_hWnd;
  TheUser().RegisterWindow(m_hWnd);
  HWND window = m_hWnd;
  // The lambda captures the window handle, not this, so it holds no pointer to the frame.
  TheUser().SetErrorNotice([window](const CString& text) { ShowClientMessage(window, u"提示", text, 17); });
  // The student is logged in for good now: answers an earlier run could not
  // deliver go first, and the work cannot be submitted before they arrive.
  // A student from the command line is so once the lookup has ended.
  if (m_commandLineStudent && m_phases != nullptr) {
    // Bound to m_context, so the callback is tied to this frame's context rather than running on
    // its own after the lookup.
    m_phases->WhenStudentLookedUp(m_context.Bind([this] { OnStudentLookedUp(); }));
  } else {
    TheUser().ResumePendingUploads();
  }
  SetTrayTip(config.GetBrandName());
  ::SetWindowText(m_hWnd, config.GetBrandName());
  // Starts on the first tab, the exam pages; the completion page is the second tab.
  if (m_pTabLayout != nullptr) m_pTabLayout->SelectItem(0);
  ZTimer::Start(m_mainTimer, kMainTimerMs);
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  ::ShowWindow(m_hWnd, SW_RESTORE);
  ::SetForegroundWindow(m_hWnd);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_SHOWWINDOW);
  // Installed after the window has been shown full-screen and brought to the foreground.
  winkill_install_hook(m_hWnd);
}

LRESULT PMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_TRAY_ICON:
      // Setting topmost and then clearing it raises the window to the front without leaving it
      // above other windows.
      if (lParam == WM_MOUSE_LEFT_DOWN) {
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return 0;
    case WM_MP3_ENCODE_START:
    case WM_RESTORE_INSTANCE: ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); return 0;
    case WM_HOTKEY: return OnHotKey(wParam, lParam);
    case WM_COPYDATA:
      // Read by the page host (a filter of this window's messages).
      if (m_phases != nullptr && IsPageMessage(wParam, lParam)) m_phases->PageSpoke();
      break;
    case WM_CLOSE:
      // wParam 0 asks WaysOut to decide, and wParam 2 is ignored. Any other value falls through to
      // the base handler.
      if (wParam == 0) {
        m_waysOut.RequestClose();
        return 0;
      }
      if (wParam == 2) return 0;
      break;
    case WM_RECORD_STOP: return 0;
    case WM_RECORD_START:
      // lParam carries a pointer to the request, and 0 is skipped. The request is used during this
      // call.
      if (lParam != 0) m_pageMedia.Record(*reinterpret_cast<const RecordAudioRequest*>(lParam));
      return 0;
    case WM_PLAY_AUDIO:
      if (lParam != 0) m_pageMedia.Play(*reinterpret_cast<const PlayAudioRequest*>(lParam));
      return 0;
    case WM_EXAM_CLOSE: m_waysOut.OnExamClosed(); return 0;
    case WM_EXAM_SUBMITTED: ShowCompletionPage(); return 0;
    case WM_CLOSE_BROWSER:
      TheLogFile().WriteLine(u"关闭浏览器指令开始");
      // Returns 1 only if the second log line was written.
      return TheLogFile().WriteLine(u"关闭浏览器指令结束") ? 1 : 0;
    case WM_FULL_SCREEN:
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                     SWP_SHOWWINDOW);
      return 0;
    default: break;
  }
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}

LRESULT PMainFrame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The low four bits of the command are masked off, as Win32 requires before comparing SC_
  // values.
  WPARAM command = wParam & 0xFFF0;
  // Minimise and restore do not run; the window only drops its topmost state.
  if (command == SC_MINIMIZE || command == SC_RESTORE) {
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
  }
  if (command == SC_CLOSE) {
    // Sends WM_CLOSE with wParam 0, so the system menu's close goes through WaysOut like the close
    // button.
    SendMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  return ZBaseDialog::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

LRESULT PMainFrame::OnHotKey(WPARAM, LPARAM lParam) {
  // The low word of lParam holds the modifiers and the high word the key. Returns 0 only for the
  // combination registered in InitWindowSize.
  return ((lParam & 0xFFFF) == MOD_ALT && ((lParam >> 16) & 0xFFFF) == 68) ? 0 : 1;
}

void PMainFrame::Notify(TNotifyUI& msg) {
  CString name = msg.pSender != nullptr ? msg.pSender->GetName() : CString();
  if (msg.sType == CString(DUI_MSGTYPE_CLICK)) {
    if (name == u"btnClose") m_waysOut.RequestClose();
    else if (name == kCompleteButton) LeaveDeviceTest();
    else m_deviceTest.OnClick(name);
  } else if (msg.sType == CString(DUI_MSGTYPE_KILLFOCUS)) {
    // A lost focus stops here and never reaches ZBaseDialog::Notify.
    return;
  } else if (msg.sType == CString(DUI_MSGTYPE_VALUECHANGED)) {
    m_deviceTest.OnValueChanged(name);
  } else if (msg.sType == CString(DUI_MSGTYPE_WINDOWINIT)) {
    LoadUserWorks();  // then ContinueStart
  }
  ZBaseDialog::Notify(msg);
}

void PMainFrame::OnTimer(UINT timerId, DWORD) {
  // A cleared timer id of 0 never matches, so ticks after StopAndClear are ignored.
  if (timerId != 0 && timerId == m_mainTimer.id) OnMainTimer();
}

void PMainFrame::OnMainTimer() {
  if (m_pWebPage != nullptr) {
    m_noticeBar.Tick(m_pWebPage->TakeNotice());
    const int unanswered = m_pWebPage->UnansweredHeartbeats();
    // The threshold starts at 3 and moves to the count plus 6 after each warning. For example,
    // warnings log at 3, 9 and 15, with 6 more unanswered heartbeats needed each time.
    if (unanswered >= m_heartbeatsBeforeWarning) {
      TheLogFile().WriteLine(u"服务连接似乎出了些问题！");
      m_heartbeatsBeforeWarning = unanswered + kHeartbeatsBetweenWarnings;
    }
    m_waysOut.CloseAllAfterPageExit(m_pWebPage->PageAskedToExit());
  }
  // The timer is restarted only while its id is still set, so clearing it in the destructor ends
  // the cycle.
  if (m_mainTimer.id != 0) ZTimer::Start(m_mainTimer, kMainTimerMs);
}

void PMainFrame::OnStudentLookedUp() {
  ShowStudent();
  TheUser().ResumePendingUploads();
}

LRESULT PMainFrame::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  try {
    // Clearing the pointer keeps later code from reaching the tab layout while the window is
    // closing.
    m_pTabLayout = nullptr;
    ::RemoveProp(m_hWnd, CProjectModuleController::GetInstance()->GetWindowPropName());
    // Setting bHandled to false lets the base dialog go on to close the window after WaysOut has
    // been told.
    bHandled = false;
    m_waysOut.OnWindowClosing();
  } catch (...) {
    CString line;
    // Any exception while closing is logged with errno and goes no further.
    line.Format(u"Exit App Unknow Exception occur!\r\n%d", errno);
    TheLogFile().WriteLine(line);
  }
  return 0;
}
