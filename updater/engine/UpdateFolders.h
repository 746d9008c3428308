#pragma once

// The updater's folders under the temporary folder, named after the project.
// Each call creates the folder when it is missing (the staging folder is
// created by the downloads into it).

#include "platform/text/CString.h"

// Temporary folder + "/" + project name; the updater relocates itself here.
CString GetUpdaterWorkFolder();
// Work folder + "/Down": downloaded setup packages.
CString GetDownFolder();
// Work folder + "/DownFileList": files staged by an optional update.
CString GetDownFileListFolder();
