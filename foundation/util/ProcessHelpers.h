#pragma once

// The process list and ending processes by executable name.

#include "platform/process/Process.h"
#include "platform/text/CString.h"

#include <vector>

// Appends every process to `list` (nothing when /proc cannot be read).
void EnumProcesses(std::vector<process::ProcessEntry>& list);

// Ends every process whose executable name equals `exeName` ignoring case,
// except the caller and the children it started, with the exit code 1981
// (SIGTERM, SIGKILL after 2 s). Failures are ignored.
void KillProcessesByExeName(CString exeName);
