/*
 * Removes an earlier installation found under the appName Uninstall entry, but only when its
 * DisplayName equals the brand name. It unpins, deletes the brand-named links and the start-menu
 * folder, then deletes the entry.
 */
#include "installer/engine/PreviousInstall.h"

#include "installer/registry/FolderTree.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/LinkNames.h"
#include "installer/registry/RegistryTree.h"
#include "installer/registry/ShellLinks.h"
#include "installer/registry/SpecialFolders.h"
#include "platform/registry/RegistryKey.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/UserFiles.h"
#include "platform/text/TextCodec.h"

void RemovePreviousInstall(const SetupProductNames& names) {
  if (!IsPlainName(names.appName) || !IsPlainName(names.brandName)) return;
  InstalledProductInfo info;
  if (!QueryInstalledProduct(names.appName, info) || info.DisplayName != names.brandName) return;

  LinkFolders folders = GetLinkFolders();
  CString desktopLink = folders.desktop + u"/" + names.brandName + shell::kLinkSuffix;
  CString startMenuFolder = folders.programs + u"/" + names.brandName;
  CString pinnedLink = folders.quickLaunch + kPinnedTaskbarFolder + names.brandName + shell::kLinkSuffix;

  // Unpinning comes first, while the links at these paths still exist.
  RunShellVerb(u"startunpin", startMenuFolder);
  RunShellVerb(u"taskbarunpin", pinnedLink);
  // The desktop and the pinned link are the user's: removed as the user.
  if (!folders.desktop.IsEmpty()) shell::RemoveUserFile(text::Utf8FromCString(desktopLink));
  if (!folders.programs.IsEmpty()) DeleteFolderTree(startMenuFolder, nullptr);
  if (!folders.quickLaunch.IsEmpty()) shell::RemoveUserFile(text::Utf8FromCString(pinnedLink));

  registry::RegistryKey uninstall;
  // The entry's subtree is deleted only when the Uninstall key itself opens.
  if (uninstall.Open(registry::Hive::LocalMachine, kUninstallKeyPath)) {
    DeleteRegistryTree(registry::Hive::LocalMachine, UninstallEntryPath(names.appName));
  }
}
