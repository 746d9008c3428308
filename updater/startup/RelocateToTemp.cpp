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

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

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
  if (!file::CopyToNewFile(Utf8(GetModulePath()), Utf8(relocated), kProgramMode)) return Relocation::ContinueHere;
  // The copy runs its window from the module beside it (a program that
  // carries its window code itself has none).
  CString module = ownFolder + u"/" + kUpdateWindowModuleName;
  if (file::IsFile(Utf8(module)) &&
      !file::CopyToNewFile(Utf8(module), Utf8(workFolder + u"/" + kUpdateWindowModuleName), kProgramMode)) {
    return Relocation::ContinueHere;
  }
  std::string settings = Utf8(workFolder + u"/Prot.json");
  file::RemoveFile(settings);
  file::CopyToNewFile(Utf8(ownFolder + u"/Prot.json"), settings, kSettingsMode);
  // A copy that cannot run (a temporary folder mounted noexec) would end the
  // update unseen: then the update runs from where it was started.
  if (!process::Spawn(Utf8(relocated), {Utf8(u"AppPath=" + ownFolder)})) return Relocation::ContinueHere;
  return Relocation::EndProcess;
}
