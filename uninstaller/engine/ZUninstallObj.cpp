#include "uninstaller/engine/ZUninstallObj.h"

#include "foundation/log/CLogFile.h"
#include "installer/registry/FolderTree.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/LinkNames.h"
#include "installer/registry/RegistryTree.h"
#include "installer/registry/ShellLinks.h"
#include "installer/registry/SpecialFolders.h"
#include "platform/file/FileSystem.h"
#include "platform/registry/RegistryKey.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "uninstaller/engine/CountFiles.h"
#include "uninstaller/engine/InstallPathCheck.h"
#include "uninstaller/engine/UninstallMessages.h"

namespace {

// Deletes a link file (a link, never what it points to). A path made from
// a missing folder is left alone.
void DeleteLinkFile(const CString& folder, const CString& path) {
  if (!folder.IsEmpty()) file::RemoveFile(text::Utf8FromUtf16(path.Str()));
}

}  // namespace

ZUninstallObj::~ZUninstallObj() { m_queue.Stop(); }

void ZUninstallObj::Start(const CString& brandName, bool clearUserData, HWND window) {
  m_queue.Start(this);
  CReqPack request(kUninstallRequestCode, reinterpret_cast<std::int64_t>(window), clearUserData ? 1 : 0);
  request.text1 = brandName;
  m_queue.Push(request);
}

void ZUninstallObj::HandleRequest(CReqPack* request) {
  if (request->code != kUninstallRequestCode) return;
  HWND window = reinterpret_cast<HWND>(request->value1);
  RunUninstall(window, request->text1, request->value2 != 0);
  if (window) PostMessage(window, WM_UNINSTALL_DONE, 0, 0);
}

void ZUninstallObj::OnFileDeleted(const CString& path) { StepDone(); }

void ZUninstallObj::StepDone() {
  ++stepsDone;
  if (progressWindow) PostMessage(progressWindow, WM_UNINSTALL_PROGRESS, stepsDone, totalSteps);
}

void ZUninstallObj::RunUninstall(HWND window, const CString& brandName, bool clearUserData) {
  // Only the entry of our own product, matched by its DisplayName: without
  // it nothing is deleted.
  InstalledProductInfo info;
  if (!QueryInstalledProduct(m_names.projectName, info) || info.DisplayName != brandName) {
    if (window) PostMessage(window, WM_UNINSTALL_DONE, 0, 0);
    return;
  }
  totalSteps = 0;
  stepsDone = 0;
  progressWindow = window;

  bool treeAccepted = IsRemovableInstallPath(info.InstallPath, m_names.projectName);
  if (!treeAccepted) TheLogFile().WriteLine(u"Install folder refused, left as it is: " + info.InstallPath);
  if (treeAccepted) CountFiles(info.InstallPath, totalSteps);

  LinkFolders folders = GetLinkFolders();
  CString desktopLink = folders.desktop + u"/" + kProductLinkName + shell::kLinkSuffix;
  ++totalSteps;
  CString startMenuFolder = folders.programs + u"/" + kProductLinkName;
  if (!folders.programs.IsEmpty()) CountFiles(startMenuFolder, totalSteps);
  bool pinnedNamed = IsPlainName(m_names.brandName);
  CString pinnedLink = folders.quickLaunch + kPinnedTaskbarFolder + m_names.brandName + shell::kLinkSuffix;
  ++totalSteps;

  RunShellVerb(u"startunpin", startMenuFolder);
  RunShellVerb(u"taskbarunpin", pinnedLink);

  if (treeAccepted) DeleteFolderTree(info.InstallPath, this);
  DeleteLinkFile(folders.desktop, desktopLink);
  StepDone();
  if (!folders.programs.IsEmpty()) DeleteFolderTree(startMenuFolder, this);
  if (pinnedNamed) DeleteLinkFile(folders.quickLaunch, pinnedLink);
  StepDone();

  registry::RegistryKey uninstall;
  if (uninstall.Open(registry::Hive::LocalMachine, kUninstallKeyPath)) {
    DeleteRegistryTree(registry::Hive::LocalMachine, UninstallEntryPath(m_names.projectName));
  }
}

ZUninstallObj& TheUninstallObj() {
  static ZUninstallObj engine;
  return engine;
}
