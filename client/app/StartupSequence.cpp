#include "client/app/StartupSequence.h"

#include "client/app/StudentNumber.h"
#include "client/common/ClientMessages.h"
#include "client/login/ZLoginDlg.h"
#include "client/mainframe/MainFrameLauncher.h"
#include "client/session/SessionLogin.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "platform/process/CompactHeap.h"
#include "platform/resource/Resources.h"
#include "platform/window/Window.h"

StartupSequence::StartupSequence() { SetCurrent(this); }

StartupSequence::~StartupSequence() { SetCurrent(nullptr); }

void StartupSequence::ShowWindows(const CString& studentNumber) {
  CPaintManagerUI::SetInstance(resource::ExecutableModule());
  if (!studentNumber.IsEmpty()) {
    ShowMainFrame(studentNumber);
    return;
  }
  ZLoginDlg login;
  login.ShowDialogModal(nullptr);
}

void StartupSequence::ShowMainFrame(const CString& studentNumber) {
  MainFrameStart start;
  if (studentNumber != kFromExitLogin) {
    LogInOnWorker(studentNumber);
    start.commandLineStudent = studentNumber;
  }
  // The engine's browser side starts its processes on threads of its own:
  // started now, they come up while this thread builds the main window.
  PrepareEngine();
  start.studentLookingUp = !start.commandLineStudent.IsEmpty() && !m_loginAttempted.load();
  start.created = [this](HWND window) { m_mainWindow = window; };
  RunMainFrameModal(start);
}

void StartupSequence::LogInOnWorker(const CString& studentNumber) {
  // Begun here, so that whatever asks for the student from now on (the main
  // window's works) waits for the login's first attempt.
  BeginLoginByUserId(studentNumber);
  const bool posted = m_login.Post([this] {
    AttemptLoginByUserId([this] {
      m_loginAttempted.store(true);
      // To the main window if it exists by then; one made later reads the
      // student itself.
      m_context.Post([this] {
        if (m_mainWindow != nullptr) PostMessage(m_mainWindow, WM_STUDENT_LOOKED_UP, 0, 0);
      });
    });
  });
  // No thread to spare: the window's thread makes the attempt.
  if (!posted) {
    AttemptLoginByUserId({});
    m_loginAttempted.store(true);
  }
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
