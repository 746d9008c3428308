/*
 * Adapts the platform's process listing and ending-by-name to the client's vector and CString
 * calls.
 */
#include "foundation/util/ProcessHelpers.h"

#include "platform/process/ProcessTermination.h"

void EnumProcesses(std::vector<process::ProcessEntry>& list) {
  for (auto& entry : process::EnumerateProcesses()) list.push_back(std::move(entry));
}

void KillProcessesByExeName(CString exeName) { process::EndProcessesByExeName(exeName.Str()); }
