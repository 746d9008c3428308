#pragma once

// Ending processes by executable name, and the answer of our own programs to
// being ended that way.
//
// A process of the system that is ended by name exits with code 1981 (the
// kernel keeps the low 8 bits: a parent sees 189). Every program's main calls
// InstallTerminationHandler() first, so SIGTERM makes it _exit(1981) at once.

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace process {

// The exit code of a process ended by name, and what the kernel reports.
constexpr int kEndedExitCode = 1981;
constexpr int kEndedExitStatus = kEndedExitCode & 0xFF;

// Installs the SIGTERM answer: an immediate _exit(1981). Call it first in
// main, before any thread starts.
void InstallTerminationHandler();

struct EndOptions {
  // Processes to leave alone beside the caller and the children it started
  // with Spawn (which are always spared).
  std::vector<pid_t> spare;
  // How long to wait for SIGTERM before SIGKILL.
  int graceMs = 2000;
};

// Ends every process whose executable base name equals `exeName` ignoring
// case. Each one is opened as a pidfd, its executable is checked again
// through that pidfd's /proc entry (so a recycled pid is never hit), and it
// gets SIGTERM; those still alive after the grace time get SIGKILL. Never the
// caller, never a child it started. Returns how many were signalled. Failures
// (gone, no permission) are skipped.
int EndProcessesByExeName(std::u16string_view exeName, const EndOptions& options = {});

}  // namespace process
