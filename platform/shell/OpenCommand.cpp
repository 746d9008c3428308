/*
 * Decides how a target is opened without starting anything: web addresses and non-executable files
 * go to the xdg-open FindXdgOpen finds, executable files become programs or refusals by policy.
 */
#include "platform/shell/OpenCommand.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/file/FileSystem.h"

namespace shell {
namespace {

bool IsWebAddress(const std::string& target) {
  return target.compare(0, 7, "http://") == 0 || target.compare(0, 8, "https://") == 0;
}

OpenCommand ThroughXdgOpen(const std::string& target) {
  std::string opener = FindXdgOpen();
  if (opener.empty()) return {OpenCommand::Kind::NoOpener, {}, {}};
  return {OpenCommand::Kind::XdgOpen, std::move(opener), {target}};
}

}  // namespace

std::string FindXdgOpen() {
  const char* path = std::getenv("PATH");
  // With PATH unset the search uses /usr/bin and /bin; empty and relative entries are skipped.
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/xdg-open";
    if (file::IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

OpenCommand OpenCommandFor(const std::string& target, const std::vector<std::string>& args, ProgramPolicy policy) {
  if (IsWebAddress(target)) return ThroughXdgOpen(target);
  // Only absolute paths: a relative one would depend on the current folder,
  // and one starting with '-' would read as an option of xdg-open.
  if (target.empty() || target[0] != '/' || !file::IsFile(target)) return {};
  // A file without execute permission opens as a document through xdg-open, and args are dropped.
  if (access(target.c_str(), X_OK) != 0) return ThroughXdgOpen(target);
  if (policy == ProgramPolicy::RefusePrograms) return {};
  return {OpenCommand::Kind::Program, target, args};
}

}  // namespace shell
