#include "client/webpage/WgetLauncher.h"

#include "foundation/disk/CDiskObject.h"
#include "foundation/disk/PathParts.h"
#include "foundation/log/CLogFile.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace {

// Debian's GNU Wget: the installation carries no copy of its own.
constexpr char kWgetPath[] = "/usr/bin/wget";

}  // namespace

std::vector<std::string> WgetArguments(const CString& url, const CString& target) {
  return {text::Utf8FromCString(url), "-O", text::Utf8FromCString(target), "-b", "-q", "-x"};
}

namespace {

// This user's Wgets whose output document is `target`.
std::vector<pid_t> WgetsWriting(const CString& target) {
  const std::string wanted = text::Utf8FromCString(target);
  std::vector<pid_t> found;
  for (const process::ProcessEntry& entry : process::EnumerateProcesses()) {
    if (entry.exeName != "wget" || process::OwnerOf(entry.pid) != std::optional<uid_t>(geteuid())) continue;
    const std::vector<std::string> args = process::CommandLineOf(entry.pid);
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
      if (args[i] == "-O" && args[i + 1] == wanted) {
        found.push_back(entry.pid);
        break;
      }
    }
  }
  return found;
}

}  // namespace

WgetDownload WgetDownloadFor(const CString& target) {
  const std::optional<std::uint64_t> ourStart = process::StartTimeOf(getpid());
  WgetDownload found = WgetDownload::None;
  for (pid_t pid : WgetsWriting(target)) {
    const std::optional<std::uint64_t> started = process::StartTimeOf(pid);
    if (started && ourStart && *started >= *ourStart) return WgetDownload::ThisRun;
    found = WgetDownload::EarlierRun;
  }
  return found;
}

void EndWgetsFor(const CString& target) {
  for (pid_t pid : WgetsWriting(target)) {
    TheLogFile().WriteLine(u"wget 结束:" + target);
    ::kill(pid, SIGKILL);
  }
}

int RunWget(CString url, CString target, unsigned long& result, int) {
  const CString folder = GetFolderPart(target);
  CDiskObject disk;
  if (!folder.IsEmpty() && !CDiskObject::DirectoryExists(folder)) disk.CreateDirectory(folder);
  TheLogFile().WriteLine(u"wget 开始:" + url + u"-" + target);
  // Wget's first process goes to the background and ends soon, or runs on
  // (a -b that its build ignores, a machine under load): reaped whenever
  // it ends, so that the page's request does not wait for it and no ended
  // Wget is left behind as a zombie.
  if (!process::SpawnReaped(kWgetPath, WgetArguments(url, target))) {
    TheLogFile().WriteLine(u"wget 无法启动:" + url);
  }
  result = 0;
  return 0;
}
