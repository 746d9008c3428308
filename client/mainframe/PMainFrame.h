#pragma once

// PMainFrame: the exam client's main window. It covers the whole screen,
// shows the student's name and number beside a content column, first runs
// the headphone and microphone test and then shows the exam pages through
// the page host ZWebPage in a tab layout whose second tab is the completion
// page. It records and plays audio on the page's request, keeps a 1000 ms
// timer that watches the page host, locks the keyboard, and owns the closing
// of the client: every way out of the exam passes through its close
// handling, which either restarts the client (back to the login dialog) or
// ends it.
//
// Always created on the heap and run modally; the object deletes itself on
// its final message. Destroying it destroys the page host's browser, which
// ends the process. UI thread.

#include "client/devicetest/DeviceTestControls.h"
#include "foundation/audio/ZAudioPlayer.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "foundation/dialogs/ZBaseDialog.h"
#include "foundation/task/CallbackContext.h"
#include "foundation/timer/ZTimer.h"

#include <cstdint>

class CLabelUI;
class CTabLayoutUI;
class CompletePage;
class StartupPhases;
class ZVerticalBox;
class ZWebPage;
struct PlayAudioRequest;
struct RecordAudioRequest;

class PMainFrame : public ZBaseDialog, public ITimer {
 public:
  static constexpr int kHotKeyId = 51;
  static constexpr UINT kMainTimerMs = 1000;
  static constexpr UINT kMediaTimerMs = 10;
  // The length of the microphone test recording.
  static constexpr DWORD kTestRecordingMs = 8000;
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
  LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
  // Asks for the student's works off the window's thread; ContinueStart
  // follows once they are known.
  void LoadUserWorks();
  // The rest of the window's start: the device test, or the completion
  // page for a completed work; then the login dialog closes.
  void ContinueStart();
  void RequestClose();
  void CloseAllAndRestart();

  // The device test (PMainFrameDeviceTest.cpp).
  void InitWinControl();
  void GoToMicrophoneStep();
  void StartHeadphoneTest();
  void StartMicrophoneTestRecording();
  void OnEndRecord();
  // A test recording that could not start or holds no whole sound: the
  // student is told, may record again, and cannot leave the test yet.
  void OnTestRecordingFailed(const CString& reason);
  void LeaveDeviceTest();
  // The device test goes out of sight and the tab layout with the pages
  // shows in its place.
  void HideDeviceTest();
  // The completion page at once, without the exam pages: the work was
  // submitted and accepted before this start.
  void ShowCompletionPage();
  void SetMicrophoneVolumeFromSlider();
  void ShowPlaybackRows();
  void ShowRecordingRows();
  void HideMediaRows();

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

  // Timers.
  void OnMainTimer();
  void OnRecordTimer();
  void OnPlaybackTimer();
  void ShowNotice();
  void DrawLevel(DWORD now);

  // Page media requests.
  void StartPageRecording(const RecordAudioRequest& request);
  void StartPagePlayback(const PlayAudioRequest& request);
  // False, with `failure` in words for the student, when nothing records.
  bool StartRecording(const CString& path, bool pageMode, const CString& data, CString& failure);
  void PlayFile(const CString& path, bool loop);
  void StopPlayback();
  // Calls the page's media callback: 1 and "success", or 0 and `failure`.
  void CallPage(const char16_t* logHead, const CString& failure);
  int ExamPageHeight();

  void SendWillBeExitProcess();
  void ShowDeviceError(const CString& text);
  void AddCompletePage();
  void CloseLoginDialog();
  CString ProgramFolder() const;

  CTabLayoutUI* m_pTabLayout = nullptr;
  ZWebPage* m_pWebPage = nullptr;
  CompletePage* m_pCompletePage = nullptr;
  CControlUI* m_pContentColumn = nullptr;
  ZVerticalBox* m_pNoticeBar = nullptr;
  CLabelUI* m_pNoticeLabel = nullptr;
  CLabelUI* m_pNameLabel = nullptr;
  CLabelUI* m_pNumberLabel = nullptr;
  int m_noticeCounter = 0;
  CString m_workId;  // the student's work, as LoadUserWorks found it
  DeviceTestControls m_device;
  int m_contentHeight = 0;

  ZWaveRecorder m_recorder;
  ZAudioPlayer m_player;
  ZTimer m_mainTimer;
  ZTimer m_recordTimer;
  ZTimer m_playbackTimer;
  DWORD m_recordEnd = 0;
  DWORD m_recordStart = 0;
  std::int64_t m_mediaLength = 0;
  bool m_pageRequest = false;
  CString m_callBack;
  bool m_commandLineStudent = false;
  bool m_restart = true;
  CString m_moduleId;
  HWND m_registeredWindow = nullptr;
  bool m_hotKeyRegistered = false;
  StartupPhases* m_phases = nullptr;
  CallbackContext m_context;
};
