#pragma once

// Where the updater's log of a run lies.

#include "platform/system/SystemInfo.h"
#include "platform/text/CString.h"

// Data folder + "/UpdateLog/" + name + "_" + the UTC+8 time as
// "%d-%02d-%02d-%02d-%02d-%02d" + ".txt". The names are "版本检测" for the
// command words and "更新日志" for the interactive run.
CString MakeUpdateLogPath(const CString& name);
// The same for a given UTC+8 time.
CString MakeUpdateLogPath(const CString& name, const sys::DateTime& utc8Time);

// Opens the process's log at `path` in the updater's manner (always written,
// no switch file needed) and writes "版本号:" with the updater's product
// version. False when the log cannot be opened; the run goes on without it.
bool OpenUpdateLog(const CString& path);
