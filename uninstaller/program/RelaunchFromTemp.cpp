#include "uninstaller/program/RelaunchFromTemp.h"

#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/file/PrivateFolder.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "setup_common/program/SetupProcess.h"

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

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
  const std::string name = Utf8(folder.Mid(tempFolder.GetLength() + 1));
  return name.starts_with(kUninstallWorkFolderPrefix) && file::CheckPrivateFolder(Utf8(folder)).Ok();
}

TempRelaunch RelaunchFromTemp() {
  const CString tempFolder = GetTempFolder();
  const CString ownPath = GetModulePath();
  const CString ownFolder = ParentFolderOf(ownPath);
  if (IsUninstallWorkFolder(ownFolder, tempFolder)) return TempRelaunch::ContinueHere;
  std::string workFolder;
  if (!file::MakePrivateWorkFolder(Utf8(tempFolder), kUninstallWorkFolderPrefix, workFolder)) {
    return TempRelaunch::ContinueHere;
  }
  const std::string copy = workFolder + "/" + Utf8(kTempUninstallerName + kExeSuffix);
  const std::string config = workFolder + "/" + Utf8(kFallbackConfigName);
  const CString ownConfig = ownFolder + u"/" + kFallbackConfigName;
  if (file::IsFile(Utf8(ownConfig))) file::CopyToNewFile(Utf8(ownConfig), config, kSettingsMode);
  // A copy that cannot be made or run (a temporary folder mounted noexec)
  // leaves the removal to the installed program.
  if (file::CopyToNewFile(Utf8(ownPath), copy, kCopyMode) && process::Spawn(copy, {Utf8(u"AppPath=" + ownFolder)})) {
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
  file::RemoveFile(Utf8(ownPath));
  file::RemoveFile(Utf8(ownFolder + u"/" + kFallbackConfigName));
  file::RemoveDirectory(Utf8(ownFolder));
}
