#include "client/app/CExamoraApp.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

#include "browser/facade/ICefBrower.h"
#include "client/app/StudentNumber.h"
#include "client/common/ClientMessages.h"
#include "client/login/ZLoginDlg.h"
#include "client/mainframe/MainFrameLauncher.h"
#include "client/session/SessionLogin.h"
#include "client/session/StudentFolders.h"
#include "client/session/ZUser.h"
#include "dui/window/CPaintManagerUI.h"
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

CString CExamoraApp::MakeLogFileName() {
  return OwnDataFile(DataFolder::Log, FormatLogTime(Utc8Now()) + u".txt");
}

bool CExamoraApp::CreateInstanceMutex(const CString& name) {
  ReleaseInstanceMutex();
  return m_mutex.Create(text::Utf8FromUtf16(name.Str())) == process::NamedMutex::Result::Created;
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

void CExamoraApp::TakeStartTurn() {
  // Two clients started at the same moment would end each other in their
  // first step, and neither would remain. Their starts go one after the
  // other instead: the later one ends the earlier and takes its place.
  const std::string name = text::Utf8FromUtf16((OwnExeName() + u"@Starting").Str());
  for (;;) {
    const process::NamedMutex::Result result = m_startTurn.Create(name);
    if (result != process::NamedMutex::Result::AlreadyExists) return;  // taken, or no way to wait
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void CExamoraApp::BecomeTheOnlyInstance(const CString& mutexName, bool fromExitLogin) {
  if (!fromExitLogin) {
    if (CreateInstanceMutex(mutexName)) return;
    std::vector<HWND> windows;
    FindWindowWithProperty(CProjectModuleController::GetInstance()->GetWindowPropName(), windows);
    if (!windows.empty()) {
      ActivateRunningInstance();
      ICefBrower::ReleaseCef();  // ends every client process, this one included
    }
    EndOtherClients();
  }
  // The other instance is being torn down; its mutex goes with its process.
  while (!CreateInstanceMutex(mutexName)) std::this_thread::yield();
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
  if (ICefBrower::InitCef(module) == 0) {
    ReleaseProcessObjects();
    return 0;
  }
  TakeStartTurn();
  EndOtherClients();
  QApplication application(argc, argv);
  CProjectModuleController::GetInstance()->Init(module);
  for (int i = 1; i < argc; ++i) m_arguments.emplace_back(text::Utf16FromUtf8(argv[i]));
  // The main window of a second start must be able to hear this one.
  AllowCrossProcessMessage(WM_RESTORE_INSTANCE);
  CString mutexName = CProjectModuleController::GetInstance()->GetProjectName() + u"@Instance";
  BecomeTheOnlyInstance(mutexName, HasFromExitLoginMark(m_arguments));
  ReleaseStartTurn();
  // It names the student and tells what the student did: the student's alone.
  TheLogFile().Open(MakeLogFileName(), 0600);
  LogProductVersion();
  CString studentNumber = StudentNumberFromArguments(m_arguments, DrawRandom);
  ShowLoginOrMainFrame(studentNumber);
  EndProcess();
}

void CExamoraApp::ShowLoginOrMainFrame(const CString& studentNumber) {
  if (!studentNumber.IsEmpty()) {
    ShowMainFrame(studentNumber);
    return;
  }
  ZLoginDlg login;
  login.ShowDialogModal(nullptr);
}

void CExamoraApp::EndProcess() {
  EndOtherClients();
  ReleaseProcessObjects();
  std::fflush(nullptr);
  _exit(0);
}

void ShowMainFrame(const CString& studentNumber) {
  CPaintManagerUI::SetInstance(resource::ExecutableModule());
  CString mark;
  if (studentNumber != kFromExitLogin) {
    LoginByUserId(studentNumber);
    mark = studentNumber;
  }
  RunMainFrameModal(mark);
}
