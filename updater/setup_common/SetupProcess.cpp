/*
 * Small process and folder helpers for the setup programs, built on the platform layer.
 */
#include "updater/setup_common/SetupProcess.h"

#include <cstdlib>

#include "platform/process/NamedMutex.h"
#include "platform/text/TextCodec.h"

// An instance counts as running while its named mutex exists; the name is converted to UTF-8
// first.
bool IsInstanceRunning(const CString& name) {
  return process::NamedMutex::Exists(text::Utf8FromUtf16(name.Str()));
}

CString GetTempFolder() {
  const char* env = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  CString folder(text::Utf16FromUtf8(env && *env ? env : "/tmp"));
  // One trailing slash is dropped, so "/var/tmp/" gives "/var/tmp", but a lone "/" is kept because
  // its length is 1.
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
  // The arguments are joined with single spaces and no quoting, which is enough for the substring
  // search in FindCommandWord.
  for (const std::string& arg : process::OwnArguments()) {
    if (!line.empty()) line += ' ';
    line += arg;
  }
  return CString(text::Utf16FromUtf8(line));
}
