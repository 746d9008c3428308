#include "platform/shell/ShellExecute.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"

namespace shell {
namespace {

bool IsWebAddress(const std::string& target) {
  return target.compare(0, 7, "http://") == 0 || target.compare(0, 8, "https://") == 0;
}

// The first executable "xdg-open" on PATH.
std::string FindXdgOpen() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/xdg-open";
    if (file::IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ShellResult Start(const std::string& program, const std::vector<std::string>& args) {
  return program.empty() || !process::Spawn(program, args) ? ShellResult::Failed : ShellResult::Started;
}

ShellResult Open(const std::string& target, const std::vector<std::string>& args) {
  if (IsWebAddress(target)) return Start(FindXdgOpen(), {target});
  // Only absolute paths: a relative one would depend on the current folder,
  // and one starting with '-' would read as an option of xdg-open.
  if (target.empty() || target[0] != '/' || !file::IsFile(target)) return ShellResult::Refused;
  if (access(target.c_str(), X_OK) == 0) return Start(target, args);
  return Start(FindXdgOpen(), {target});
}

}  // namespace

bool IsPinVerb(const CString& verb) {
  for (const char16_t* pin : {u"taskbarpin", u"taskbarunpin", u"startunpin", u"pintostartscreen"}) {
    if (verb.CompareNoCase(pin) == 0) return true;
  }
  return false;
}

ShellResult ShellExecute(const CString& verb, const std::string& target, const std::vector<std::string>& args) {
  if (verb.CompareNoCase(u"open") == 0) return Open(target, args);
  if (IsPinVerb(verb)) return ShellResult::Unsupported;
  return ShellResult::Refused;
}

}  // namespace shell
