#pragma once

// PMainFrame: the exam client's main window. It covers the whole screen,
// shows the student's name and number beside a content column, first runs
// the headphone and microphone test (DeviceTest) and then shows the exam
// pages through the page host ZWebPage in a tab layout whose second tab is
// the completion page. It owns and wires the objects of each job: the page's
// recording and playback (PageMedia), the player and the recording clock
// both share with the device test, the notice bar, and the ways out of the
// window (WaysOut), which either restart the client (back to the login
// dialog) or end it. It keeps a 1000 ms clock that watches the page host,
// and locks the keyboard.
//
// Always created on the heap and run modally; the object deletes itself on
// its final message. Destroying it destroys the page host's browser, which
// ends the process. UI thread.

#include "client/devicetest/DeviceTest.h"
#include "client/devicetest/DeviceTestControls.h"
#include "client/devicetest/ProgressPlayer.h"
#include "client/devicetest/RecordingClock.h"
#include "client/mainframe/NoticeBar.h"
#include "client/mainframe/PageMedia.h"
#include "client/mainframe/WaysOut.h"
#include "foundation/dialogs/ZBaseDialog.h"
#include "foundation/task/CallbackContext.h"
#include "foundation/timer/ZTimer.h"

class CLabelUI;
class CTabLayoutUI;
class CompletePage;
class StartupPhases;
class ZWebPage;

class PMainFrame : public ZBaseDialog, public ITimer {
 public:
  static constexpr int kHotKeyId = 51;
  static constexpr UINT kMainTimerMs = 1000;
  // The module id of a completed work: no device test.
  static constexpr int kCompletedModuleId = 124;

  // `phases`: the client's start-up sequence, told of the window's moments;
  // none for a window on its own.
  explicit PMainFrame(StartupPhases* phases = nullptr);
  ~PMainFrame() override;

  void OnFinalMessage(HWND hWnd) override;
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnTimer(UINT timerId, DWORD time) override;

  // Marks a student who came from the command line: the device test is
  // skipped. With a start-up sequence, the student's login may still run as
  // the window is made: the window shows the student, and resumes the
  // student's unsent answers, once the sequence says that the login's first
  // attempt has ended.
  void SetCommandLineStudent(const CString& number);

 protected:
  const char16_t* GetWindowClassName() const override { return u"PMainFrame"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;

 private:
  // The control tree, one builder per part (PMainFrameLayout.cpp).
  CControlUI* CreateMainColumn();
  CControlUI* CreateTitleBar();
  CControlUI* CreateStudentColumn();
  CControlUI* CreateContentColumn();
  CControlUI* CreateCloseButtonRow();
  // The student's name and number in the student column, from the session.
  void ShowStudent();
  void OnStudentLookedUp();
  LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
  void OnMainTimer();

  // The window's start (PMainFrameStart.cpp). Asks for the student's works
  // off the window's thread; ContinueStart follows once they are known.
  void LoadUserWorks();
  // The rest of the window's start: the device test, or the completion
  // page for a completed work; then the login dialog closes.
  void ContinueStart();
  void StartDeviceTest();
  void LeaveDeviceTest();
  void CloseLoginDialog();

  // The device test goes out of sight and the tab layout with the pages
  // shows in its place.
  void HideDeviceTest();
  // The completion page at once, without the exam pages: the work was
  // submitted and accepted before this start.
  void ShowCompletionPage();
  void AddCompletePage();
  int ExamPageHeight();

  StartupPhases* m_phases = nullptr;
  CTabLayoutUI* m_pTabLayout = nullptr;
  ZWebPage* m_pWebPage = nullptr;
  CompletePage* m_pCompletePage = nullptr;
  CControlUI* m_pContentColumn = nullptr;
  CLabelUI* m_pNameLabel = nullptr;
  CLabelUI* m_pNumberLabel = nullptr;
  int m_contentHeight = 0;
  // The clock logs a warning once the page host's count of unanswered
  // heartbeats reaches this: three at first, six more after each warning.
  static constexpr int kHeartbeatsBetweenWarnings = 6;
  int m_heartbeatsBeforeWarning = 3;
  CString m_workId;    // the student's work, as LoadUserWorks found it
  CString m_moduleId;  // its module id
  bool m_commandLineStudent = false;
  HWND m_registeredWindow = nullptr;
  bool m_hotKeyRegistered = false;
  ZTimer m_mainTimer;

  // The jobs, over controls of the tree (built with it).
  DeviceTestControls m_device;
  NoticeBar m_noticeBar;
  ProgressPlayer m_player{m_PaintManager};
  RecordingClock m_recordingClock{m_PaintManager, m_device};
  DeviceTest m_deviceTest{m_PaintManager, m_device, m_player, m_recordingClock};
  PageMedia m_pageMedia{m_device, m_player, m_recordingClock};
  WaysOut m_waysOut{*this, m_PaintManager};
  CallbackContext m_context;
};
