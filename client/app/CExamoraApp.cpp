#include "client/app/CExamoraApp.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "client/app/StartupSequence.h"
#include "client/app/StudentNumber.h"
#include "client/common/ClientMessageBox.h"
#include "client/common/ClientMessages.h"
#include "client/session/StudentFolders.h"
#include "client/session/ZUser.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/config/CProjectModuleController.h"
#include "foundation/disk/PathParts.h"
#include "foundation/log/CLogFile.h"
#include "foundation/log/LogTime.h"
#include "foundation/netimg/ZNetImgDownLoadCenter.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/ProcessHelpers.h"
#include "foundation/util/VersionText.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/process/Process.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/CrossProcessMessages.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

namespace {

CString OwnExeName() { return GetFileNamePart(GetModulePath()); }

void EndOtherClients() { KillProcessesByExeName(OwnExeName()); }

// The range draw of the command line: rand() seeded with the time, the first
// result discarded.
int DrawRandom() {
  static bool seeded = false;
  if (!seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    (void)std::rand();
    seeded = true;
  }
  return std::rand();
}

}  // namespace

CString CExamoraApp::MakeLogFileName() { return OwnDataFile(DataFolder::Log, FormatLogTime(Utc8Now()) + u".txt"); }

CString CExamoraApp::InstanceMutexName() {
  return UserName(CProjectModuleController::GetInstance()->GetProjectName() + u"@Instance");
}

bool CExamoraApp::CreateInstanceMutex(const CString& name) {
  ReleaseInstanceMutex();
  return m_mutex.Create(text::Utf8FromCString(name)) == process::NamedMutex::Result::Created;
}

void CExamoraApp::ReleaseInstanceMutex() { m_mutex.Release(); }

void CExamoraApp::ActivateRunningInstance() {
  std::vector<HWND> windows;
  FindWindowWithProperty(CProjectModuleController::GetInstance()->GetWindowPropName(), windows);
  if (windows.empty()) return;
  HWND window = windows.front();
  if (!IsWindowVisible(window)) PostMessage(window, WM_RESTORE_INSTANCE, 0, 0);
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

CString CExamoraApp::UserName(const CString& name) {
  return name + u"/u" + text::CStringFromUtf8(std::to_string(geteuid()));
}

CExamoraApp::Taken CExamoraApp::TakeName(process::NamedMutex& mutex, const CString& name) {
  const std::string utf8 = text::Utf8FromCString(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Failed: no way to wait for the name, so none is waited for.
    if (mutex.Create(utf8) != process::NamedMutex::Result::AlreadyExists) return Taken::Held;
    if (process::NamedMutex::HolderUid(utf8) == std::optional<uid_t>(geteuid())) return Taken::HeldByUs;
    // Given up meanwhile, or held by someone who is not this user: once
    // more tells which.
  }
  return Taken::HeldByOthers;
}

void CExamoraApp::TakeStartTurn() {
  // Two clients started at the same moment would end each other in their
  // first step, and neither would remain. Their starts go one after the
  // other instead: the later one ends the earlier and takes its place. A
  // start of another user's is no concern of this one.
  const CString name = UserName(OwnExeName() + u"@Starting");
  while (TakeName(m_startTurn, name) == Taken::HeldByUs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool CExamoraApp::WaitForInstanceMutex(const CString& mutexName) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTeardownWaitMs);
  for (;;) {
    const Taken taken = TakeName(m_mutex, mutexName);
    if (taken != Taken::HeldByUs) {
      m_nameHeldByOthers = taken == Taken::HeldByOthers;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void CExamoraApp::BecomeTheOnlyInstance(const CString& mutexName, bool fromExitLogin) {
  if (!fromExitLogin) {
    const Taken taken = TakeName(m_mutex, mutexName);
    if (taken != Taken::HeldByUs) {
      m_nameHeldByOthers = taken == Taken::HeldByOthers;
      return;
    }
    std::vector<HWND> windows;
    FindWindowWithProperty(CProjectModuleController::GetInstance()->GetWindowPropName(), windows);
    if (!windows.empty()) {
      ActivateRunningInstance();
      ReleaseWebvane();  // ends every client process, this one included
    }
    EndOtherClients();
  }
  // The other instance is being torn down; its mutex goes with its process.
  if (WaitForInstanceMutex(mutexName)) return;
  // Held still by a process of this user that is no client this start can
  // end or reach (on another display, or not this program at all).
  AfxMessageBox(u"Lumova已在运行", MB_OK);
  ReleaseProcessObjects();
  std::fflush(nullptr);
  _exit(0);
}

void CExamoraApp::LogProductVersion() {
  CString release = GetVersionResourceText(GetModuleDir() + u"/Examora" + kExeSuffix, false);
  if (!release.IsEmpty()) {
    TheLogFile().WriteLine(CString(u"RELEASE版本号:") + release);
    return;
  }
  CString production = GetVersionResourceText(GetModuleDir() + u"/Lumova" + kExeSuffix, false);
  TheLogFile().WriteLine(CString(u"生产版本号:") + production);
}

void CExamoraApp::CreateProcessObjects() { ZNetImgDownLoadCenter::Instance().Create(); }

void CExamoraApp::ReleaseProcessObjects() { ZNetImgDownLoadCenter::Instance().Release(); }

int CExamoraApp::Run(int argc, char** argv) {
  CreateProcessObjects();
  HINSTANCE module = resource::ExecutableModule();
  if (StartWebvane(module) == 0) {
    ReleaseProcessObjects();
    return 0;
  }
  TakeStartTurn();
  EndOtherClients();
  QApplication application(argc, argv);
  CProjectModuleController::GetInstance()->Init(module);
  for (int i = 1; i < argc; ++i) m_arguments.push_back(text::CStringFromUtf8(argv[i]));
  // The main window of a second start must be able to hear this one.
  AllowCrossProcessMessage(WM_RESTORE_INSTANCE);
  BecomeTheOnlyInstance(InstanceMutexName(), HasFromExitLoginMark(m_arguments));
  ReleaseStartTurn();
  // It names the student and tells what the student did: the student's alone.
  TheLogFile().Open(MakeLogFileName(), 0600);
  LogProductVersion();
  if (m_nameHeldByOthers) TheLogFile().WriteLine(u"实例名被其他用户的进程占用，不予理会:" + InstanceMutexName());
  CString studentNumber = StudentNumberFromArguments(m_arguments, DrawRandom);
  StartupSequence startup;
  startup.ShowWindows(studentNumber);
  EndProcess();
}

void CExamoraApp::EndProcess() {
  EndOtherClients();
  ReleaseProcessObjects();
  std::fflush(nullptr);
  _exit(0);
}
