/*
 * Runs a removal on the queue's worker thread: Start starts the queue with this object as handler
 * and pushes one request, which HandleRequest unpacks, passes to RunUninstall and answers with
 * WM_UNINSTALL_DONE. RunUninstall first counts its steps, one per file of the accepted tree and of
 * the start-menu folder plus one for the desktop link and one for the Quick Launch links, then
 * deletes in that order, with OnFileDeleted and StepDone posting WM_UNINSTALL_PROGRESS for each
 * step. The Uninstall registry entry and the auto-start value are deleted last.
 */
#include "uninstaller/engine/ZUninstallObj.h"

#include "installer/registry/FolderTree.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/LinkNames.h"
#include "installer/registry/RegistryTree.h"
#include "installer/registry/ShellLinks.h"
#include "installer/registry/SpecialFolders.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/UserFiles.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "uninstaller/engine/CountFiles.h"
#include "uninstaller/engine/InstallPathCheck.h"
#include "uninstaller/engine/UninstallMessages.h"

namespace {

// Deletes a link file in the user's folders, as the user (a link, never
// what it points to). A path made from a missing folder is left alone.
void DeleteLinkFile(const CString& folder, const CString& path) {
  // An empty folder would turn the path into one directly under "/", so such a path is not
  // touched.
  if (!folder.IsEmpty()) shell::RemoveUserFile(text::Utf8FromCString(path));
}

// The auto-start value named after the project; its autostart entry goes
// with it.
void DeleteAutoStartValue(const CString& projectName) {
  registry::RegistryKey run;
  // When the Run key cannot be opened, nothing is deleted.
  if (run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath)) run.DeleteValue(projectName);
}

}  // namespace

ZUninstallObj::ZUninstallObj(const SetupProductNames& names) : m_names(names) {}

ZUninstallObj::~ZUninstallObj() { m_queue.Stop(); }

void ZUninstallObj::Start(const CString& brandName, bool clearUserData, HWND window) {
  m_queue.Start(this);
  // The window handle travels as an integer in value1; value2 carries the flag as 1 or 0.
  CReqPack request(kUninstallRequestCode, reinterpret_cast<std::int64_t>(window), clearUserData ? 1 : 0);
  request.text1 = brandName;
  m_queue.Push(request);
}

void ZUninstallObj::HandleRequest(CReqPack* request) {
  // Requests with other codes are ignored.
  if (request->code != kUninstallRequestCode) return;
  HWND window = reinterpret_cast<HWND>(request->value1);
  bool treeRemoved = RunUninstall(window, request->text1, request->value2 != 0);
  if (window) PostMessage(window, WM_UNINSTALL_DONE, treeRemoved ? 0 : kUninstallFolderLeft, 0);
}

void ZUninstallObj::OnFileDeleted(const CString& path) { StepDone(); }

void ZUninstallObj::StepDone() {
  // Runs on the worker; without a progress window the count still grows but nothing is posted.
  ++stepsDone;
  if (progressWindow) PostMessage(progressWindow, WM_UNINSTALL_PROGRESS, stepsDone, totalSteps);
}

bool ZUninstallObj::RunUninstall(HWND window, const CString& brandName, bool clearUserData) {
  // Only the entry of our own product, matched by its DisplayName: without
  // it nothing is deleted.
  InstalledProductInfo info;
  if (!QueryInstalledProduct(m_names.projectName, info) || info.DisplayName != brandName) {
    if (window) PostMessage(window, WM_UNINSTALL_DONE, 0, 0);
    return true;
  }
  // Counters are reset for each removal, so TotalSteps and StepsDone describe only the last one.
  totalSteps = 0;
  stepsDone = 0;
  progressWindow = window;

  OpenedFolder tree(info.InstallPath);
  const bool treeAccepted = IsRecordedInstallation(tree, info.InstallPath, m_names.projectName);
  // Only an accepted tree is counted, matching the delete below that also runs only for it.
  if (treeAccepted) tree.CountFiles(totalSteps);

  LinkFolders folders = GetLinkFolders();
  CString desktopLink = folders.desktop + u"/" + kProductLinkName + shell::kLinkSuffix;
  // One step for the desktop link and one for the Quick Launch links, posted by StepDone whether
  // or not the files exist; a tree of 10 files and a start-menu folder of 2 give 10 + 1 + 2 + 1 =
  // 14.
  ++totalSteps;
  CString startMenuFolder = folders.programs + u"/" + kProductLinkName;
  if (!folders.programs.IsEmpty()) CountFiles(startMenuFolder, totalSteps);
  const bool brandNamed = IsPlainName(m_names.brandName);
  CString pinnedLink = folders.quickLaunch + kPinnedTaskbarFolder + m_names.brandName + shell::kLinkSuffix;
  CString quickLaunchCopy = folders.quickLaunch + u"/" + m_names.brandName + shell::kLinkSuffix;
  ++totalSteps;

  RunShellVerb(u"startunpin", startMenuFolder);
  RunShellVerb(u"taskbarunpin", pinnedLink);

  if (treeAccepted) tree.DeleteTree(this);
  DeleteLinkFile(folders.desktop, desktopLink);
  StepDone();
  if (!folders.programs.IsEmpty()) DeleteFolderTree(startMenuFolder, this);
  // Paths built from the brand name are deleted only when IsPlainName accepts that name.
  if (brandNamed) {
    DeleteLinkFile(folders.quickLaunch, pinnedLink);
    DeleteLinkFile(folders.quickLaunch, quickLaunchCopy);
  }
  StepDone();

  registry::RegistryKey uninstall;
  if (uninstall.Open(registry::Hive::LocalMachine, kUninstallKeyPath)) {
    DeleteRegistryTree(registry::Hive::LocalMachine, UninstallEntryPath(m_names.projectName));
  }
  if (IsPlainName(m_names.projectName)) DeleteAutoStartValue(m_names.projectName);
  // False only when a recorded, still existing folder was refused, which makes HandleRequest post
  // kUninstallFolderLeft.
  return treeAccepted || info.InstallPath.IsEmpty() || !FileExists(info.InstallPath);
}
