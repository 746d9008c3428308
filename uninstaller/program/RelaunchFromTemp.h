#pragma once

// The uninstaller deletes the installed tree it was started from, so it
// first copies itself into a fresh private work folder under the temporary
// folder (made with mkdtemp, mode 0700, checked) and goes on from the copy.
// The copy is a new file written there by this run: whatever another user
// placed in the temporary folder is never written through, taken over or
// run.

#include "platform/text/CString.h"

enum class TempRelaunch {
  ContinueHere,  // already the copy, or the copy could not be made or started
  EndProcess,    // the copy was made and started: end with 0
};

// The uninstaller's file name in its work folder.
inline const CString kTempUninstallerName = CString(u"Uninstall");
// The work folders' names: this prefix and six random characters.
inline constexpr char kUninstallWorkFolderPrefix[] = "lumova-uninstall.";

// The text up to, not including, the last '/'; empty when there is none.
CString ParentFolderOf(const CString& path);

// True when `folder` is an uninstaller's work folder in `tempFolder`: named
// with the prefix, and private to the effective user.
bool IsUninstallWorkFolder(const CString& folder, const CString& tempFolder);

// Copies the running program (and the fallback configuration file beside
// it, when there is one) into a fresh work folder and starts the copy with
// "AppPath=<the folder it was started from>".
TempRelaunch RelaunchFromTemp();

// When the program runs from its work folder: deletes its file there and
// the folder. Called at every end of a run, cancelled or finished.
void DeleteRunningCopy();
