#pragma once

// The folders that the installer's links go to, and small file facts. The
// per-user folders belong to the acting user (the one who started the
// installer, also through pkexec or sudo).

#include "platform/text/CString.h"

// The user's desktop folder. False (out unchanged) when it cannot be found.
bool GetDesktopFolder(CString& out);
// The programs menu; a start-menu folder is a folder in it.
bool GetCommonProgramsFolder(CString& out);
// The folder that stands for the Quick Launch bar, under the user's data
// folder, without a trailing '/'.
bool GetQuickLaunchFolder(CString& out);
// The three folders links lie in, each empty when it cannot be found.
struct LinkFolders {
  CString desktop;
  CString programs;
  CString quickLaunch;
};
LinkFolders GetLinkFolders();

// The user's data folder; the first non-empty answer is kept for the rest of
// the process.
CString GetAppDataFolder();
// True when the path names an entry of any kind (a link is not followed).
bool FileExists(const CString& path);
// The Windows major version the programs act on: always 10 here.
int GetWindowsMajorVersion();
