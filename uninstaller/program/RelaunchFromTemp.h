#pragma once

// The uninstaller deletes the installed tree it was started from, so it
// first copies itself into the temporary folder and goes on from the copy.

#include "platform/text/CString.h"

enum class TempRelaunch {
  ContinueHere,  // already the copy, or the copy could not be made
  EndProcess,    // the copy was made and started: end with 0
};

// The uninstaller's file name in the temporary folder.
inline const CString kTempUninstallerName = CString(u"Uninstall");

// The text up to, not including, the last '/'; empty when there is none.
CString ParentFolderOf(const CString& path);

TempRelaunch RelaunchFromTemp();
