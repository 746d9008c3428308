/*
 * Restarts this program as root through pkexec and /usr/bin/env, passing on only an allow-list of
 * the caller's variables. RelaunchAsRootIfNeeded gathers the arguments and the environment,
 * PkexecArguments filters and orders them, and the parent waits for the child and returns its exit
 * code.
 */
#include "updater/setup_common/RelaunchAsRoot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "platform/process/Process.h"

extern char** environ;

namespace {

// What root takes over from the caller: the display, and the proxy through
// which the caller reaches the network (both spellings, as curl reads them).
constexpr std::array<std::string_view, 12> kKeptVariables = {
    "DISPLAY",     "XAUTHORITY",  "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
    "ftp_proxy",   "FTP_PROXY",   "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY",
};

// An entry without "=" is never kept, and the name is compared whole and case-sensitively:
// "DISPLAY=:0" is kept, "DISPLAY_X=1" and "display=:0" are not.
bool IsKeptVariable(std::string_view entry) {
  std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = entry.substr(0, equals);
  for (std::string_view kept : kKeptVariables) {
    if (name == kept) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment) {
  // env comes first, so the kept NAME=value entries become the environment of the program that
  // follows; the arguments come after it unchanged.
  std::vector<std::string> result{"/usr/bin/env"};
  for (const std::string& entry : environment) {
    if (IsKeptVariable(entry)) result.push_back(entry);
  }
  result.push_back(program);
  result.insert(result.end(), args.begin(), args.end());
  return result;
}

std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv) {
  // Already root: the caller goes on in this process.
  if (geteuid() == 0) return std::nullopt;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> environment;
  // A null environ yields an empty list.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment.emplace_back(*entry);
  auto child = process::Spawn("/usr/bin/pkexec", PkexecArguments(process::OwnExecutablePath(), args, environment));
  // pkexec could not be started.
  if (!child) return 1;
  int status = 0;
  if (!process::WaitForChild(*child, -1, &status)) return 1;
  // A child ended by a signal also yields 1, as does a failed wait above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
