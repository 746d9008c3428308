#include "uninstaller/program/RelaunchFromTemp.h"

#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "updater/setup_common/SetupProcess.h"

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

}  // namespace

CString ParentFolderOf(const CString& path) {
  int slash = path.ReverseFind(u'/');
  return slash < 0 ? CString() : path.Left(slash);
}

TempRelaunch RelaunchFromTemp() {
  const CString tempFolder = GetTempFolder();
  const CString ownPath = GetModulePath();
  const CString ownFolder = ParentFolderOf(ownPath);
  if (ownFolder == tempFolder) return TempRelaunch::ContinueHere;
  const CString copy = tempFolder + u"/" + kTempUninstallerName + kExeSuffix;
  // Copied beside and renamed over, so that a copy still running is replaced
  // rather than overwritten.
  const std::string staging = Utf8(copy) + ".new";
  if (!file::CopyFile(Utf8(ownPath), staging)) return TempRelaunch::ContinueHere;
  if (!file::ReplaceFile(staging, Utf8(copy))) {
    file::RemoveFile(staging);
    return TempRelaunch::ContinueHere;
  }
  process::Spawn(Utf8(copy), {Utf8(u"AppPath=" + ownFolder)});
  return TempRelaunch::EndProcess;
}
