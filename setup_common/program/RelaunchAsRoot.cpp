/*
 * Decides at start-up whether the process must restart as root, and does so.
 * RelaunchAsRootIfNeeded finds pkexec with FindOnPath, builds its arguments with PkexecArguments,
 * spawns it, waits, and maps the child's exit to a return code. In the relaunched root process,
 * the mark variable set through env makes the same call replace the environment with
 * EnvironmentAfterRelaunch. PkexecArguments, EnvironmentAfterRelaunch, FindOnPath and IsNamedIn
 * only compute over their arguments. OwnEnvironment, RootHome and ReplaceEnvironment read or
 * rewrite the process's own state.
 */
#include "setup_common/program/RelaunchAsRoot.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "setup_common/window/SetupMessageBox.h"
#include "setup_common/program/SetupApplication.h"

extern char** environ;

namespace {

constexpr char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";
constexpr char kRootPath[] = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
constexpr char kLocale[] = "LANG=C.UTF-8";
// pkexec's exit code when it could not obtain the rights (not authorised,
// no authentication agent).
constexpr int kPkexecNotAuthorized = 127;

// What the display needs, passed from the caller to root.
constexpr std::array<std::string_view, 2> kDisplayVariables = {"DISPLAY", "XAUTHORITY"};
// What root keeps after the relaunch: the display, and whom pkexec says it
// acts for.
constexpr std::array<std::string_view, 3> kKeptAfterRelaunch = {"DISPLAY", "XAUTHORITY", "PKEXEC_UID"};

// Compares only the text before the first '=': "DISPLAY=:0" matches DISPLAY but "DISPLAY2=x" does
// not, and an entry without '=' never matches.
template <std::size_t N>
bool IsNamedIn(std::string_view entry, const std::array<std::string_view, N>& names) {
  std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = entry.substr(0, equals);
  for (std::string_view kept : names) {
    if (name == kept) return true;
  }
  return false;
}

std::vector<std::string> OwnEnvironment() {
  std::vector<std::string> environment;
  // A null environ gives an empty list.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

std::string RootHome() {
  struct passwd* root = getpwuid(0);
  // Falls back to /root when the password database has no entry, or no home, for uid 0.
  return root != nullptr && root->pw_dir != nullptr ? root->pw_dir : "/root";
}

void ReplaceEnvironment(const std::vector<std::string>& environment) {
  // Everything is cleared first, so only the listed entries remain. Each entry is split at its
  // first '=', so a value may itself contain '='.
  clearenv();
  for (const std::string& entry : environment) {
    std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
}

// Creates its own application object, because the caller's does not exist yet and the message box
// needs one; the returned 1 becomes the program's exit code.
int TellRootIsNeeded(int argc, char** argv, const CString& title) {
  SetupApplication application(argc, argv);
  SetupMessageBox(title + u"需要root权限才能运行。请用root账户运行，或安装pkexec后在授权窗口中确认。", title,
                  MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment) {
  // env receives the mark and the display variables as assignments and then runs the program. E.g.
  // HOME=/home/u and DISPLAY=:0 yield /usr/bin/env, the mark set to 1, DISPLAY=:0, then the
  // program and its arguments.
  std::vector<std::string> result{"/usr/bin/env", std::string(kRelaunchedAsRootVariable) + "=1"};
  for (const std::string& entry : environment) {
    if (IsNamedIn(entry, kDisplayVariables)) result.push_back(entry);
  }
  result.push_back(program);
  result.insert(result.end(), args.begin(), args.end());
  return result;
}

std::vector<std::string> EnvironmentAfterRelaunch(const std::vector<std::string>& environment,
                                                  const std::string& rootHome) {
  std::vector<std::string> result;
  for (const std::string& entry : environment) {
    if (IsNamedIn(entry, kKeptAfterRelaunch)) result.push_back(entry);
  }
  // The fixed entries follow the kept ones; none of the three kept names is HOME, PATH or LANG, so
  // no entry is repeated.
  result.insert(result.end(), {"HOME=" + rootHome, kRootPath, kLocale});
  return result;
}

std::string FindOnPath(const std::string& name, const std::string& path) {
  const std::string folders = path.empty() ? kDefaultPath : path;
  // Using `<=` lets a trailing empty field be visited, and it is then skipped like every other
  // empty or relative folder. E.g. "bin:/usr/bin:" tries only /usr/bin.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + "/" + name;
    // The first regular file this process may execute wins.
    if (file::IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv, const CString& title) {
  // Only the process carrying the mark has its environment cut, so a program started as root
  // directly keeps its own environment.
  if (geteuid() == 0) {
    if (std::getenv(kRelaunchedAsRootVariable) != nullptr) {
      ReplaceEnvironment(EnvironmentAfterRelaunch(OwnEnvironment(), RootHome()));
    }
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string pkexec = FindOnPath("pkexec", path != nullptr ? path : "");
  // argv[0] is dropped, because the program is named by its executable's own path instead.
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<pid_t> child;
  if (!pkexec.empty()) {
    child = process::Spawn(pkexec, PkexecArguments(process::OwnExecutablePath(), args, OwnEnvironment()));
  }
  int status = 0;
  // A failed spawn or a failed wait is reported the same way as a missing pkexec.
  if (!child || !process::WaitForChild(*child, -1, &status)) return TellRootIsNeeded(argc, argv, title);
  // A child ended by a signal counts as exit code 1.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  // Code 127 is taken to mean pkexec gave no rights; any other code is the relaunched program's
  // own.
  if (code == kPkexecNotAuthorized) return TellRootIsNeeded(argc, argv, title);
  return code;
}
