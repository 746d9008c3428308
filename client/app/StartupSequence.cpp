#include "client/app/StartupSequence.h"

#include <utility>

#include "client/app/StudentNumber.h"
#include "client/login/ZLoginDlg.h"
#include "client/mainframe/MainFrameLauncher.h"
#include "client/session/SessionLogin.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "platform/process/CompactHeap.h"
#include "platform/resource/Resources.h"

StartupSequence::StartupSequence() = default;

StartupSequence::~StartupSequence() = default;

void StartupSequence::ShowWindows(const CString& studentNumber) {
  CPaintManagerUI::SetInstance(resource::ExecutableModule());
  if (!studentNumber.IsEmpty()) {
    ShowMainFrame(studentNumber);
    return;
  }
  ZLoginDlg login(this);
  login.ShowDialogModal(nullptr);
}

void StartupSequence::ShowMainFrame(const CString& studentNumber) {
  MainFrameStart start;
  start.phases = this;
  if (studentNumber != kFromExitLogin) {
    LogInOnWorker(studentNumber);
    start.commandLineStudent = studentNumber;
  }
  // The engine's start begins on a thread of its own (the GL driver's
  // start) while this thread builds the main window; the engine's processes
  // then come up while the window asks for the works.
  PrepareEngine();
  RunMainFrameModal(start);
}

void StartupSequence::LogInOnWorker(const CString& studentNumber) {
  // Begun here, so that whatever asks for the student from now on (the main
  // window's works) waits for the login's first attempt.
  BeginLoginByUserId(studentNumber);
  const bool posted =
      m_login.Post([this] { AttemptLoginByUserId([this] { m_context.Post([this] { OnStudentLookedUp(); }); }); });
  // No thread to spare: the window's thread makes the attempt.
  if (!posted) {
    AttemptLoginByUserId({});
    OnStudentLookedUp();
  }
}

void StartupSequence::OnStudentLookedUp() {
  m_studentLookedUp = true;
  if (std::function<void()> waiter = std::exchange(m_studentLookupWaiter, nullptr)) waiter();
}

void StartupSequence::WhenStudentLookedUp(std::function<void()> ended) {
  if (m_studentLookedUp) {
    ended();
    return;
  }
  m_studentLookupWaiter = std::move(ended);
}

void StartupSequence::PrepareEngine() {
  if (m_enginePrepared) return;
  m_enginePrepared = true;
  PrepareWebvane();
}

void StartupSequence::LoginShown() { PrepareEngine(); }

void StartupSequence::PagePlaceReady(ZCefBrowerUI& browser) {
  PrepareEngine();
  browser.MakeBrowser();
}

void StartupSequence::PageSpoke() {
  // The start page runs: the client has started.
  if (m_heapCompact) return;
  m_heapCompact = true;
  process::CompactHeapFromNowOn();
}
