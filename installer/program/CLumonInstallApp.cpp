#include "installer/program/CLumonInstallApp.h"

#include <QApplication>

#include "dui/window/CPaintManagerUI.h"
#include "foundation/util/ProcessHelpers.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/SetupProductNames.h"
#include "installer/window/ZMainFrame.h"
#include "platform/process/Process.h"
#include "platform/resource/Resources.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/program/InstanceWait.h"
#include "setup_common/program/RelaunchAsRoot.h"
#include "setup_common/window/SetupWindowParts.h"
#include "setup_common/program/SetupApplication.h"

int CLumonInstallApp::Run(int argc, char** argv) {
  CSetupProjectController::GetInstance()->Init(resource::ExecutableModule(), SetupProgram::Installer);
  const CString title = BrandText(u"%s安装程序");
  if (std::optional<int> relaunched = RelaunchAsRootIfNeeded(argc, argv, title)) return *relaunched;
  SetupApplication application(argc, argv);
  return InitInstance();
}

int CLumonInstallApp::InitInstance() {
  CSetupProjectController* config = CSetupProjectController::GetInstance();
  CPaintManagerUI::SetInstance(resource::ExecutableModule());
  // Any user's running copy of the installed client, found by its program.
  const CString client = InstalledClientPath(config->GetProjectName(), config->GetAppName());
  if (!WaitForClientToEnd({client}, BrandText(u"请关闭%s程序后再安装!"), BrandText(u"%s安装程序"))) return 0;
  // A client started after the probe, or a copy that held no mutex.
  KillProcessesByExeName(config->GetAppName() + kExeSuffix);

  // Outlives the window: closed while it works, the installation still
  // ends before the program does.
  ZInstallObj engine(SetupProductNamesFrom(*config), resource::ExecutableModule());
  installer::ZMainFrame frame(engine);
  frame.Create(nullptr, BrandText(u"%s安装程序").GetString(), kSetupWindowStyle, kSetupWindowExStyle);
  frame.CenterWindow();
  frame.InitShadow();
  frame.ShowModal();
  return frame.InstallFailed() ? 1 : 0;
}
