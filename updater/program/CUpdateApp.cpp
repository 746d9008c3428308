#include "updater/program/CUpdateApp.h"

#include <QApplication>

#include "dui/window/CPaintManagerUI.h"
#include "foundation/util/ProcessHelpers.h"
#include "platform/process/Process.h"
#include "platform/resource/Resources.h"
#include "platform/window/Messages.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/engine/ZUpdateObj.h"
#include "setup_common/program/RelaunchAsRoot.h"
#include "setup_common/program/InstanceWait.h"
#include "setup_common/program/SetupProcess.h"
#include "setup_common/window/SetupWindowParts.h"
#include "updater/startup/RelocateToTemp.h"
#include "updater/startup/UpdateLogPath.h"
#include "updater/window/ZMainFrame.h"
#include "setup_common/program/SetupApplication.h"

namespace {

CString WindowTitle() { return BrandText(u"%s更新程序"); }

// Asks until no user runs the installed exam client any more; false when
// the user cancels.
bool WaitForInstalledClientToEnd() {
  return WaitForClientToEnd({TheUpdateObj().GetAppExePath()}, BrandText(u"请关闭%s程序后再更新!"), WindowTitle());
}

}  // namespace

int CUpdateApp::Run(int argc, char** argv) {
  // The module holds its own copy of the settings the program read.
  CSetupProjectController::GetInstance()->Init(resource::ExecutableModule(), SetupProgram::Updater);

  if (std::optional<int> relaunched = RelaunchAsRootIfNeeded(argc, argv, WindowTitle())) return *relaunched;
  if (RelocateToTemp() == Relocation::EndProcess) return 0;

  SetupApplication application(argc, argv);
  return InitInstance();
}

int CUpdateApp::InitInstance() {
  if (!WaitForInstalledClientToEnd()) {
    TheUpdateObj().FinishRun();
    return 0;
  }
  CPaintManagerUI::SetInstance(resource::ExecutableModule());

  // The client is named by "appname" here: it is the executable the
  // installation actually holds, and the one the update engine restarts.
  KillProcessesByExeName(CSetupProjectController::GetInstance()->GetAppName() + kExeSuffix);
  OpenUpdateLog(MakeUpdateLogPath(u"更新日志"));
  // Before the version is read: a run killed while it replaced files is
  // completed, so that the installation is whole again.
  TheUpdateObj().FinishInterruptedReplacement();

  ZMainFrame frame(TheUpdateObj());
  frame.Create(nullptr, WindowTitle().GetString(), kSetupWindowStyle, kSetupWindowExStyle);
  frame.CenterWindow();
  frame.InitShadow();
  frame.ShowModal();
  // Closing the window ends the program at once, also during an update.
  TheUpdateObj().EndAbandoningWork(0);
  TheUpdateObj().FinishRun();
  return 0;
}
