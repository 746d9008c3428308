/*
 * Implements the setup programs' process helpers on top of the platform process and text layers.
 * Instances are probed through a named mutex, and running processes are matched against client
 * executable paths. Small readers cover the temporary folder, the executable's folder and the
 * command line.
 */
#include "setup_common/program/SetupProcess.h"

#include <algorithm>
#include <cstdlib>

#include "platform/process/NamedMutex.h"
#include "platform/text/TextCodec.h"

bool IsInstanceRunning(const CString& name) { return process::NamedMutex::Exists(text::Utf8FromCString(name)); }

std::vector<pid_t> FindRunningClients(const std::vector<CString>& clientPaths) {
  std::vector<std::string> wanted;
  // Each path is looked for both as given and as realpath resolves it, so a path that goes through
  // a link still matches the process's resolved executable; empty paths are skipped.
  for (const CString& path : clientPaths) {
    if (path.IsEmpty()) continue;
    std::string utf8 = text::Utf8FromCString(path);
    wanted.push_back(utf8);
    if (char* resolved = realpath(utf8.c_str(), nullptr)) {
      wanted.emplace_back(resolved);
      free(resolved);
    }
  }
  std::vector<pid_t> running;
  // With nothing to look for, no process listing is taken.
  if (wanted.empty()) return running;
  for (const process::ProcessEntry& entry : process::EnumerateProcesses()) {
    const std::string exe = process::ExecutablePathOf(entry.pid);
    if (std::find(wanted.begin(), wanted.end(), exe) != wanted.end()) running.push_back(entry.pid);
  }
  return running;
}

CString GetTempFolder() {
  const char* env = std::getenv("TMPDIR");
  CString folder = text::CStringFromUtf8(env && *env ? env : "/tmp");
  // Only one '/' is trimmed, and a TMPDIR of "/" stays "/"; e.g. "/var/tmp/" gives "/var/tmp".
  if (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'/') folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

std::vector<process::ProcessEntry> SnapshotProcesses() {
  std::vector<process::ProcessEntry> list;
  EnumProcesses(list);
  return list;
}

CString GetExeFolder() { return GetModuleDir(); }

CString ProcessCommandLine() {
  std::string line;
  for (const std::string& arg : process::OwnArguments()) {
    // Arguments are joined as they are, without quoting.
    if (!line.empty()) line += ' ';
    line += arg;
  }
  return text::CStringFromUtf8(line);
}
