#include "uninstaller/program/CUninstallApp.h"

#include <QApplication>

#include "dui/window/CPaintManagerUI.h"
#include "platform/resource/Resources.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/SetupProductNames.h"
#include "uninstaller/engine/ZUninstallObj.h"
#include "uninstaller/program/RelaunchFromTemp.h"
#include "uninstaller/window/ZMainFrame.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/program/InstanceWait.h"
#include "setup_common/program/RelaunchAsRoot.h"
#include "setup_common/window/SetupWindowParts.h"
#include "setup_common/program/SetupApplication.h"

int CUninstallApp::Run(int argc, char** argv) {
  CSetupProjectController::GetInstance()->Init(resource::ExecutableModule(), SetupProgram::Uninstaller);
  const CString title = BrandText(u"%s卸载程序");
  if (std::optional<int> relaunched = RelaunchAsRootIfNeeded(argc, argv, title)) return *relaunched;
  if (RelaunchFromTemp() == TempRelaunch::EndProcess) return 0;
  SetupApplication application(argc, argv);
  return InitInstance();
}

int CUninstallApp::InitInstance() {
  CSetupProjectController* config = CSetupProjectController::GetInstance();
  // Any user's running copy of the installed client, found by its program.
  const CString client = InstalledClientPath(config->GetProjectName(), config->GetAppName());
  if (WaitForClientToEnd({client}, BrandText(u"请关闭%s程序后再卸载!"), BrandText(u"%s卸载程序"))) RunWizard();
  // Cancelled or done, the copy in the temporary folder goes with the run.
  DeleteRunningCopy();
  return 0;
}

void CUninstallApp::RunWizard() {
  CPaintManagerUI::SetInstance(resource::ExecutableModule());
  // Outlives the window: closed while it works, the removal still ends
  // (the engine's end waits for it) before the program does.
  ZUninstallObj engine(SetupProductNamesFrom(*CSetupProjectController::GetInstance()));
  uninstaller::ZMainFrame frame(engine);
  frame.Create(nullptr, BrandText(u"%s卸载程序").GetString(), kSetupWindowStyle, kSetupWindowExStyle);
  frame.CenterWindow();
  frame.ShowModal();
}
