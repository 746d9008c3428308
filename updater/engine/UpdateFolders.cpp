#include "updater/engine/UpdateFolders.h"

#include "foundation/disk/CDiskObject.h"
#include "updater/config/CSetupProjectController.h"
#include "updater/setup_common/SetupProcess.h"

namespace {

CString Ensure(const CString& folder) {
  if (!CDiskObject::DirectoryExists(folder)) CDiskObject().CreateDirectory(folder);
  return folder;
}

}  // namespace

CString GetUpdaterWorkFolder() {
  return Ensure(GetTempFolder() + u"/" + CSetupProjectController::GetInstance()->GetProjectName());
}

CString GetDownFolder() { return Ensure(GetUpdaterWorkFolder() + u"/Down"); }

CString GetDownFileListFolder() { return GetUpdaterWorkFolder() + u"/DownFileList"; }
