#pragma once

// The exam client's start once it is the only instance: the login window or,
// with a student named on the command line, the main window at once; and
// what each moment of that start sets going (StartupPhases.h):
// - the login window shown: the browser engine's browser side starts while
//   the student types;
// - the exam pages' place ready (the device test painted): the exam pages'
//   browser is made, kept off the screen until the test is left, so that
//   its engine processes come up while the student does the test;
// - a page of ours spoke: the client has started, and from then on gives
//   the memory it frees back (process::CompactHeapFromNowOn).
// With a student on the command line the student's login runs on a worker
// of its own while the engine starts on the window's thread; the main window
// never waits for it, and shows the student once it has ended.
//
// One per process, made by CExamoraApp; the windows it makes are handed it
// as their StartupPhases, and end before it. GUI thread.

#include <functional>

#include "client/common/StartupPhases.h"
#include "foundation/task/CallbackContext.h"
#include "foundation/task/SerialWorker.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class StartupSequence final : public StartupPhases {
 public:
  StartupSequence();
  ~StartupSequence();
  StartupSequence(const StartupSequence&) = delete;
  StartupSequence& operator=(const StartupSequence&) = delete;

  // Without a number the login window, which opens the main window itself;
  // otherwise the main window for `studentNumber` (the restart mark opens
  // it without a login). Returns when their modal loops end.
  void ShowWindows(const CString& studentNumber);

  void LoginShown() override;
  void PagePlaceReady(ZCefBrowerUI& browser) override;
  void PageSpoke() override;
  void WhenStudentLookedUp(std::function<void()> ended) override;

 private:
  void ShowMainFrame(const CString& studentNumber);
  // Begins the student's login here and makes its first attempt on the
  // login worker; the main window hears when it has ended.
  void LogInOnWorker(const CString& studentNumber);
  void OnStudentLookedUp();
  void PrepareEngine();

  bool m_enginePrepared = false;
  bool m_heapCompact = false;
  // The login's first attempt has ended.
  bool m_studentLookedUp = false;
  // The main window's wait for it, while it has not.
  std::function<void()> m_studentLookupWaiter;
  CallbackContext m_context;
  SerialWorker m_login;  // last: stopped before the rest goes
};
