#pragma once

// Process and instance helpers of the setup programs (updater, installer,
// uninstaller) and the client terminator. Ending processes by executable name
// is the shared KillProcessesByExeName of foundation/util; the program's own
// path is GetModulePath of foundation/util. All report failure only through
// their results. Safe on any thread.

#include <vector>

#include "foundation/util/ModulePath.h"
#include "foundation/util/ProcessHelpers.h"
#include "platform/process/Process.h"
#include "platform/text/CString.h"

// True only while some process holds the named mutex `name`; the probe leaves
// no mutex behind.
bool IsInstanceRunning(const CString& name);

// The processes, of any user, that run one of `clientPaths` (the installed
// exam client; a link on the way to it counts as the file it leads to),
// found through /proc as the process snapshot finds processes. A program run
// by root sees every user's; another program only its own user's. Unlike a
// name that any process may hold, only the installed client itself counts.
std::vector<pid_t> FindRunningClients(const std::vector<CString>& clientPaths);

// The temporary folder ($TMPDIR, else /tmp) with one trailing '/' removed.
CString GetTempFolder();

// Every process, in enumeration order; empty when the list cannot be read.
std::vector<process::ProcessEntry> SnapshotProcesses();

// The executable's folder, without a trailing '/'.
CString GetExeFolder();

// The whole command line of this process, program path included, with its
// arguments joined by single blanks (as the system's command line reads).
CString ProcessCommandLine();
