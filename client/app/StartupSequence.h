#pragma once

// The exam client's start once it is the only instance: the login window or,
// with a student named on the command line, the main window at once; and
// what each moment of that start sets going (StartupPhases.h):
// - the login window shown: the browser engine's browser side starts while
//   the student types;
// - the exam pages' place ready (the device test painted, or the main
//   window made for a student from the command line): the exam pages'
//   browser is made, kept off the screen until the test is left, so that
//   its engine processes come up while the student does the test or while
//   the window asks for the student's works;
// - a page of ours spoke: the client has started, and from then on gives
//   the memory it frees back (process::CompactHeapFromNowOn).
// With a student on the command line the student's login runs on a worker
// of its own while the engine starts on the window's thread; the main window
// never waits for it, and shows the student once it has ended.
//
// One per process, made by CExamoraApp; the current StartupPhases while it
// lives. GUI thread.

#include <atomic>

#include "client/common/StartupPhases.h"
#include "foundation/task/CallbackContext.h"
#include "foundation/task/SerialWorker.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class StartupSequence final : public StartupPhases {
 public:
  StartupSequence();
  ~StartupSequence() override;
  StartupSequence(const StartupSequence&) = delete;
  StartupSequence& operator=(const StartupSequence&) = delete;

  // Without a number the login window, which opens the main window itself;
  // otherwise the main window for `studentNumber` (the restart mark opens
  // it without a login). Returns when their modal loops end.
  void ShowWindows(const CString& studentNumber);

  void LoginShown() override;
  void PagePlaceReady(ZCefBrowerUI& browser) override;
  void PageSpoke() override;

 private:
  void ShowMainFrame(const CString& studentNumber);
  // Begins the student's login here and makes its first attempt on the
  // login worker; the main window hears when it has ended.
  void LogInOnWorker(const CString& studentNumber);
  void PrepareEngine();

  bool m_enginePrepared = false;
  bool m_heapCompact = false;
  HWND m_mainWindow = nullptr;
  // Set by the login worker once the login's first attempt has ended.
  std::atomic<bool> m_loginAttempted{false};
  CallbackContext m_context;
  SerialWorker m_login;  // last: stopped before the rest goes
};
