/*
 * Records a finished installation with the system in the fixed order of RegisterInstallation: the
 * Uninstall entry under LocalMachine, then the desktop, start-menu and quick-launch links, then
 * the Run value. Each step returns early on its own failure without stopping the later ones. All
 * of them take their names and options from the engine and one shared program path.
 */
#include "installer/engine/InstallRegistration.h"

#include <ctime>

#include "foundation/disk/CDiskObject.h"
#include "foundation/util/VersionText.h"
#include "installer/engine/InstallPayload.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/registry/LinkNames.h"
#include "installer/registry/ShellLinks.h"
#include "installer/registry/SpecialFolders.h"
#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/UserFiles.h"
#include "platform/text/TextCodec.h"

namespace {

// "%Y-%m-%d %H:%M:%S" of the local time now.
CString LocalTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm rather than a shared static one, so the worker thread shares
  // no state with other callers. The format yields 19 characters, well inside the 32-byte buffer.
  localtime_r(&now, &local);
  char buffer[32] = {};
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return text::CStringFromUtf8(buffer);
}

void UseQuickLaunchLink(const CString& linkPath, const CString& brandName) {
  // Major version 5 gets a brand-named copy in the Quick Launch folder, 6 a taskbar pin and 10 a
  // start-screen pin. Any other version leaves the link only in the install folder.
  switch (GetWindowsMajorVersion()) {
    case 5: CopyLinkToQuickLaunch(linkPath, brandName); break;
    case 6: PinToTaskbar(linkPath); break;
    case 10: PinToStartScreen(linkPath); break;
    default: break;
  }
}

}  // namespace

void WriteUninstallEntry(const ZInstallObj& engine, const CString& programPath) {
  const SetupProductNames& names = engine.ProductNames();
  // An empty project name would write into the Uninstall key itself.
  if (!IsPlainName(names.projectName)) return;
  registry::RegistryKey key;
  // The header describes the entry as created or rewritten, so a reinstall writes the same values
  // again. Nothing is written when the key cannot be made.
  if (!key.Create(registry::Hive::LocalMachine, UninstallEntryPath(names.projectName))) return;
  const CString& folder = engine.InstallFolder();
  key.SetString(u"DisplayName", names.brandName);
  key.SetString(u"Publisher", names.publisher);
  key.SetString(u"InstallDate", LocalTimeText());
  key.SetString(u"DisplayVersion", GetFileVersionText(programPath));
  key.SetString(u"InstallPath", folder);
  key.SetString(u"DisplayIcon", programPath);
  key.SetString(u"UninstallString", folder + u"/Uninstall" + kExeSuffix);
  key.SetQword(u"EstimatedSize", static_cast<std::uint64_t>(SumPayloadSizes(engine.PayloadModule()).uncompressed));
}

void CreateProductLinks(const ZInstallObj& engine, const CString& programPath) {
  const CString& folder = engine.InstallFolder();
  CString linkName = CString(kProductLinkName) + shell::kLinkSuffix;
  if (engine.createDesktopLink) CreateDesktopShortcut(programPath, linkName);

  CString programs;
  if (GetCommonProgramsFolder(programs)) {
    CString startMenuFolder = programs + u"/" + kProductLinkName;
    if (CreateFolderTree(startMenuFolder)) {
      // Both links go into the start-menu folder only when that folder could be made. The
      // uninstall link's name is the product link's name with kUninstallLinkPrefix in front.
      CreateShellLink(programPath, startMenuFolder, linkName, CString(), SW_SHOWNORMAL, 0);
      CreateShellLink(folder + u"/Uninstall" + kExeSuffix, startMenuFolder, kUninstallLinkPrefix + linkName, CString(),
                      SW_SHOWNORMAL, 0);
    }
  }

  if (engine.addQuickLaunch) {
    // The link is created in the install folder first, because UseQuickLaunchLink copies or pins
    // an existing file by its path.
    CreateShellLink(programPath, folder, linkName, CString(), SW_SHOWNORMAL, 0);
    UseQuickLaunchLink(folder + u"/" + linkName, engine.ProductNames().brandName);
  }
}

void WriteAutoStartValue(const CString& projectName, bool autoStart, const CString& programPath) {
  if (!IsPlainName(projectName)) return;
  // The Run key exists on every Windows; here the first installation makes it.
  registry::RegistryKey run;
  if (!run.Create(registry::Hive::LocalMachine, registry::kRunKeyPath)) return;
  if (autoStart) {
    // The value's name is the project name and its data is the program path, so a later install
    // with auto-start off deletes exactly this value.
    run.SetString(projectName, programPath);
  } else {
    run.DeleteValue(projectName);
  }
}

void RegisterInstallation(const ZInstallObj& engine) {
  const SetupProductNames& names = engine.ProductNames();
  CString programPath = engine.InstallFolder() + u"/" + names.appName + kExeSuffix;
  WriteUninstallEntry(engine, programPath);
  CreateProductLinks(engine, programPath);
  WriteAutoStartValue(names.projectName, engine.autoStart != 0, programPath);
}

void CopyLinkToQuickLaunch(const CString& linkPath, const CString& brandName) {
  CString quickLaunch;
  if (!FileExists(linkPath) || !IsPlainName(brandName) || !GetQuickLaunchFolder(quickLaunch)) return;
  // The link is root's, in the installation; the copy, and the folders on
  // its way, are the user's and made as the user.
  std::string link;
  if (!file::ReadWholeFile(text::Utf8FromCString(linkPath), link)) return;
  shell::WriteUserFile(text::Utf8FromCString(quickLaunch + u"/" + brandName + shell::kLinkSuffix), link,
                       shell::kDesktopEntryMode, true);
}

void PinToTaskbar(const CString& linkPath) { RunShellVerb(u"taskbarpin", linkPath); }

void PinToStartScreen(const CString& linkPath) { RunShellVerb(u"pintostartscreen", linkPath); }
