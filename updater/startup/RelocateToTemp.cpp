#include "updater/startup/RelocateToTemp.h"

#include "foundation/disk/CDiskObject.h"
#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "updater/config/CSetupProjectController.h"
#include "updater/setup_common/SetupProcess.h"

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

// Copies beside the target and renames over it: a running copy of the
// updater cannot be overwritten in place, but it can be replaced.
bool CopyOver(const CString& source, const CString& target) {
  std::string temporary = Utf8(target) + ".new";
  if (!file::CopyFile(Utf8(source), temporary)) return false;
  if (!file::ReplaceFile(temporary, Utf8(target))) {
    file::RemoveFile(temporary);
    return false;
  }
  return true;
}

}  // namespace

Relocation RelocateToTemp() {
  CString workFolder = GetTempFolder() + u"/" + CSetupProjectController::GetInstance()->GetProjectName();
  // Without a project name the work folder is the temporary folder itself;
  // its trailing '/' must not make the copy there relocate again, for ever.
  if (workFolder.GetLength() > 1 && workFolder[workFolder.GetLength() - 1] == u'/') {
    workFolder = workFolder.Left(workFolder.GetLength() - 1);
  }
  CString ownFolder = GetExeFolder();
  if (workFolder == ownFolder) return Relocation::ContinueHere;
  if (!CDiskObject::DirectoryExists(workFolder) && !CDiskObject().CreateDirectory(workFolder)) {
    return Relocation::ContinueHere;
  }
  CString relocated = workFolder + u"/" + kRelocatedUpdaterName + kExeSuffix;
  if (!CopyOver(GetModulePath(), relocated)) return Relocation::ContinueHere;
  file::CopyFile(Utf8(ownFolder + u"/Prot.json"), Utf8(workFolder + u"/Prot.json"));
  process::Spawn(Utf8(relocated), {Utf8(u"AppPath=" + ownFolder)});
  return Relocation::EndProcess;
}
