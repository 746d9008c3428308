/*
 * Builds the path of a run's log under the data folder and opens the process log there.
 */
#include "updater/startup/UpdateLogPath.h"

#include "foundation/log/CLogFile.h"
#include "foundation/log/LogTime.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/VersionText.h"
#include "setup_common/config/CSetupProjectController.h"

// Stamps the name with the current UTC+8 time, so runs started in different seconds get different
// files.
CString MakeUpdateLogPath(const CString& name) { return MakeUpdateLogPath(name, Utc8Now()); }

CString MakeUpdateLogPath(const CString& name, const sys::DateTime& utc8Time) {
  return CSetupProjectController::GetInstance()->GetDataFolder() + u"/UpdateLog/" + name + u"_" +
         FormatLogTime(utc8Time) + u".txt";
}

bool OpenUpdateLog(const CString& path) {
  // The switch-file requirement is turned off before opening, and the version line is written only
  // once the open has succeeded.
  TheLogFile().SetRequireSwitchFile(false);
  if (!TheLogFile().Open(path)) return false;
  TheLogFile().WriteLine(u"版本号:" + GetVersionResourceText(GetModulePath(), false));
  return true;
}
