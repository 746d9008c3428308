#include "uninstaller/program/RelaunchFromTemp.h"

#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/file/PrivateFolder.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "setup_common/program/SetupProcess.h"

namespace {

// Only root, who runs the copy, reads or runs what lies in the work folder.
constexpr unsigned kCopyMode = 0700;
constexpr unsigned kSettingsMode = 0600;
constexpr char16_t kFallbackConfigName[] = u"ProjectController.json";

}  // namespace

CString ParentFolderOf(const CString& path) {
  int slash = path.ReverseFind(u'/');
  return slash < 0 ? CString() : path.Left(slash);
}

bool IsUninstallWorkFolder(const CString& folder, const CString& tempFolder) {
  if (tempFolder.IsEmpty() || ParentFolderOf(folder) != tempFolder) return false;
  const std::string name = text::Utf8FromCString(folder.Mid(tempFolder.GetLength() + 1));
  return name.starts_with(kUninstallWorkFolderPrefix) && file::CheckPrivateFolder(text::Utf8FromCString(folder)).Ok();
}

TempRelaunch RelaunchFromTemp() {
  const CString tempFolder = GetTempFolder();
  const CString ownPath = GetModulePath();
  const CString ownFolder = ParentFolderOf(ownPath);
  if (IsUninstallWorkFolder(ownFolder, tempFolder)) return TempRelaunch::ContinueHere;
  std::string workFolder;
  if (!file::MakePrivateWorkFolder(text::Utf8FromCString(tempFolder), kUninstallWorkFolderPrefix, workFolder)) {
    return TempRelaunch::ContinueHere;
  }
  const std::string copy = workFolder + "/" + text::Utf8FromCString(kTempUninstallerName + kExeSuffix);
  const std::string config = workFolder + "/" + text::Utf8FromCString(kFallbackConfigName);
  const CString ownConfig = ownFolder + u"/" + kFallbackConfigName;
  if (file::IsFile(text::Utf8FromCString(ownConfig)))
    file::CopyToNewFile(text::Utf8FromCString(ownConfig), config, kSettingsMode);
  // A copy that cannot be made or run (a temporary folder mounted noexec)
  // leaves the removal to the installed program.
  if (file::CopyToNewFile(text::Utf8FromCString(ownPath), copy, kCopyMode) &&
      process::Spawn(copy, {text::Utf8FromCString(u"AppPath=" + ownFolder)})) {
    return TempRelaunch::EndProcess;
  }
  file::RemoveFile(copy);
  file::RemoveFile(config);
  file::RemoveDirectory(workFolder);
  return TempRelaunch::ContinueHere;
}

void DeleteRunningCopy() {
  const CString ownPath = GetModulePath();
  const CString ownFolder = ParentFolderOf(ownPath);
  // Running from the installation (no copy could be made), the program is
  // the installation's own file: it goes with the installed tree or stays.
  if (!IsUninstallWorkFolder(ownFolder, GetTempFolder())) return;
  // A running program's file can be unlinked here: no interpreter has to
  // wait for the process to end first.
  file::RemoveFile(text::Utf8FromCString(ownPath));
  file::RemoveFile(text::Utf8FromCString(ownFolder + u"/" + kFallbackConfigName));
  file::RemoveDirectory(text::Utf8FromCString(ownFolder));
}
