/*
 * Starts a program as another user: argv and the environment are built in the parent, then the
 * forked child resets its signals, drops to the user's groups, gid and uid, enters the home folder
 * and execs. A close-on-exec pipe tells the parent how it went: end of file means exec happened,
 * an errno value means the child failed and exited. Started children are added to SpawnedChildren.
 */
#include "platform/process/SpawnAsUser.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/process/Process.h"
#include "platform/process/SpawnedChildren.h"

extern char** environ;

namespace process {
namespace {

// The only PATH the child gets; root's own PATH is not passed on.
constexpr char kStandardPath[] = "PATH=/usr/local/bin:/usr/bin:/bin";

bool IsSessionVariable(std::string_view name) {
  static constexpr std::string_view kSession[] = {
      "DISPLAY",     "XAUTHORITY", "LANG",      "LANGUAGE",  "http_proxy", "HTTP_PROXY", "https_proxy",
      "HTTPS_PROXY", "ftp_proxy",  "FTP_PROXY", "all_proxy", "ALL_PROXY",  "no_proxy",   "NO_PROXY",
  };
  for (std::string_view kept : kSession) {
    if (name == kept) return true;
  }
  // Any locale category variable, such as LC_TIME or LC_ALL, is kept.
  return name.starts_with("LC_");
}

// The char* array execve wants: pointers into `strings` plus a closing null, valid only while
// `strings` lives unchanged.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's part between fork and exec: only async-signal-safe calls. On
// failure the errno value goes to the parent through `report`.
[[noreturn]] void BecomeUserAndExec(const UserAccount& user, const char* home, char* const* argv, char* const* envp,
                                    int report) {
  sigset_t none;
  sigemptyset(&none);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  // Ignored dispositions and the signal mask survive execve, so both go back to the default; the
  // call fails harmlessly for SIGKILL and SIGSTOP.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  bool ok = setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0 &&
            getuid() == user.uid && geteuid() == user.uid;
  if (ok) {
    // The home folder if it can be entered, else the root folder; failing both aborts.
    if (chdir(home) != 0 && chdir("/") != 0) ok = false;
  }
  if (ok) execve(argv[0], argv, envp);
  // Reached only when a step or execve failed; EPERM is sent when errno is 0, so the parent never
  // reads a zero.
  int error = errno != 0 ? errno : EPERM;
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

std::vector<std::string> EnvironmentForUser(const UserAccount& user, const std::vector<std::string>& environment) {
  std::vector<std::string> result{"HOME=" + user.home, "USER=" + user.name, "LOGNAME=" + user.name,
                                  "SHELL=" + (user.shell.empty() ? std::string("/bin/sh") : user.shell), kStandardPath};
  for (const std::string& entry : environment) {
    std::size_t equals = entry.find('=');
    if (equals != std::string::npos && IsSessionVariable(std::string_view(entry).substr(0, equals))) {
      result.push_back(entry);
    }
  }
  std::string runtime = "/run/user/" + std::to_string(user.uid);
  struct stat st {};
  // lstat, so a link is not followed; it must be a real directory owned by the user.
  if (lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user.uid) {
    result.push_back("XDG_RUNTIME_DIR=" + runtime);
  }
  return result;
}

std::optional<pid_t> SpawnAsUser(const std::string& path, const std::vector<std::string>& args,
                                 const UserAccount& user) {
  if (user.groups.empty()) return std::nullopt;
  // All strings and pointer arrays are made before fork, since the child may not allocate.
  std::vector<std::string> argvStrings{path};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<std::string> parentEnvironment;
  for (char** entry = environ; entry && *entry; ++entry) parentEnvironment.emplace_back(*entry);
  std::vector<std::string> envStrings = EnvironmentForUser(user, parentEnvironment);
  std::vector<char*> argv = Pointers(argvStrings);
  std::vector<char*> envp = Pointers(envStrings);
  std::string home = user.home.empty() ? "/" : user.home;

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(pipeFds[0]);
    BecomeUserAndExec(user, home.c_str(), argv.data(), envp.data(), pipeFds[1]);
  }
  // The parent closes its write end so the read sees end of file once the child's copy closes on
  // exec or exit.
  close(pipeFds[1]);
  // The pipe closes on exec; a value on it is the child's failure.
  int error = 0;
  ssize_t got;
  do {
    got = read(pipeFds[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(pipeFds[0]);
  if (got > 0) {
    // The failed child has already exited; it is reaped here, retrying on EINTR.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  }
  SpawnedChildren::Instance().Add(pid);
  return pid;
}

std::optional<pid_t> SpawnForInvokingUser(const std::string& path, const std::vector<std::string>& args) {
  if (std::optional<UserAccount> user = InvokingUser()) return SpawnAsUser(path, args, *user);
  return Spawn(path, args);
}

}  // namespace process
