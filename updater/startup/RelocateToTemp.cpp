#include "updater/startup/RelocateToTemp.h"

#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/file/PrivateFolder.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "updater/engine/UpdateFolders.h"
#include "updater/program/UpdateWindowModule.h"
#include "setup_common/program/SetupProcess.h"

namespace {

constexpr unsigned kProgramMode = 0755;
constexpr unsigned kSettingsMode = 0644;

}  // namespace

Relocation RelocateToTemp() {
  CString workFolder = GetUpdaterWorkFolder();
  CString ownFolder = GetExeFolder();
  if (workFolder.IsEmpty() || workFolder == ownFolder) return Relocation::ContinueHere;
  // Everything run from the work folder is a new file written here and now:
  // whatever lay at these names before is removed, never written through.
  CString relocated = workFolder + u"/" + kRelocatedUpdaterName + kExeSuffix;
  if (!file::CopyToNewFile(text::Utf8FromCString(GetModulePath()), text::Utf8FromCString(relocated), kProgramMode))
    return Relocation::ContinueHere;
  // The copy runs its window from the module beside it (a program that
  // carries its window code itself has none).
  CString module = ownFolder + u"/" + kUpdateWindowModuleName;
  if (file::IsFile(text::Utf8FromCString(module)) &&
      !file::CopyToNewFile(text::Utf8FromCString(module),
                           text::Utf8FromCString(workFolder + u"/" + kUpdateWindowModuleName), kProgramMode)) {
    return Relocation::ContinueHere;
  }
  std::string settings = text::Utf8FromCString(workFolder + u"/Prot.json");
  file::RemoveFile(settings);
  file::CopyToNewFile(text::Utf8FromCString(ownFolder + u"/Prot.json"), settings, kSettingsMode);
  // A copy that cannot run (a temporary folder mounted noexec) would end the
  // update unseen: then the update runs from where it was started.
  if (!process::Spawn(text::Utf8FromCString(relocated), {text::Utf8FromCString(u"AppPath=" + ownFolder)}))
    return Relocation::ContinueHere;
  return Relocation::EndProcess;
}
