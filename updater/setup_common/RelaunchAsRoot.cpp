#include "updater/setup_common/RelaunchAsRoot.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/Process.h"

extern char** environ;

namespace {

bool IsKeptVariable(const std::string& entry) {
  static const char* const kKept[] = {"DISPLAY=", "XAUTHORITY=", "TMPDIR="};
  for (const char* kept : kKept) {
    if (entry.starts_with(kept)) return true;
  }
  return entry.starts_with("LUMOVA_") && entry.find('=') != std::string::npos;
}

}  // namespace

std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment) {
  std::vector<std::string> result{"/usr/bin/env"};
  for (const std::string& entry : environment) {
    if (IsKeptVariable(entry)) result.push_back(entry);
  }
  result.push_back(program);
  result.insert(result.end(), args.begin(), args.end());
  return result;
}

std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv) {
  if (geteuid() == 0) return std::nullopt;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment.emplace_back(*entry);
  auto child = process::Spawn("/usr/bin/pkexec", PkexecArguments(process::OwnExecutablePath(), args, environment));
  if (!child) return 1;
  int status = 0;
  if (!process::WaitForChild(*child, -1, &status)) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
