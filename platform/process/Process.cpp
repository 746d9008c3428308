#include "platform/process/Process.h"

#include "platform/file/FileSystem.h"
#include "platform/process/SpawnedChildren.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace process {
namespace {

std::string ReadLink(const std::string& path) {
  std::string buffer(4096, '\0');
  ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParsePid(const char* text, pid_t& pid) {
  if (!*text) return false;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 0x7FFFFFFF) return false;
  }
  pid = static_cast<pid_t>(value);
  return value > 0;
}

// How many PID namespaces a process is seen in, from this one down to its
// own: the numbers of its "NSpid:" status line (1 on kernels without it).
std::size_t PidNamespaceDepth(const std::string& statusPath) {
  std::string status;
  if (!file::ReadWholeFile(statusPath, status)) return 0;
  const std::size_t line = status.find("\nNSpid:");
  if (line == std::string::npos) return 1;
  std::size_t count = 0;
  bool inNumber = false;
  for (std::size_t i = line + 7; i < status.size() && status[i] != '\n'; ++i) {
    const bool digit = status[i] >= '0' && status[i] <= '9';
    if (digit && !inNumber) ++count;
    inNumber = digit;
  }
  return count;
}

// True when the process lives in this process's own PID namespace, not in
// one nested below it (a container's, a test's): processes there are the
// business of that namespace's programs.
bool InOwnPidNamespace(pid_t pid) {
  static const std::size_t own = PidNamespaceDepth("/proc/self/status");
  return PidNamespaceDepth("/proc/" + std::to_string(pid) + "/status") == own;
}

}  // namespace

std::string OwnExecutablePath() { return ReadLink("/proc/self/exe"); }

std::string OwnExecutableDir() {
  std::string path = OwnExecutablePath();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ExecutablePathOf(pid_t pid) {
  std::string target = ReadLink("/proc/" + std::to_string(pid) + "/exe");
  // A replaced or deleted executable reads "path (deleted)"; the process
  // runs what was at that path all the same.
  static const std::string kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() &&
      target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    target.resize(target.size() - kDeleted.size());
  }
  return target;
}

std::string ExecutableNameOf(pid_t pid) {
  std::string target = ExecutablePathOf(pid);
  return target.empty() ? std::string() : BaseName(target);
}

std::optional<uid_t> OwnerOf(pid_t pid) {
  struct stat st {};
  if (stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

std::optional<std::uint64_t> StartTimeOf(pid_t pid) {
  std::string bytes;
  if (!file::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", bytes)) return std::nullopt;
  // The command name (field 2) is in parentheses and may hold blanks and
  // parentheses itself: the fields are counted from the last ')'.
  const std::size_t close = bytes.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(bytes.substr(close + 1));
  std::string field;
  for (int index = 3; fields >> field; ++index) {
    if (index == 22) return std::strtoull(field.c_str(), nullptr, 10);
  }
  return std::nullopt;
}

std::vector<std::string> CommandLineOf(pid_t pid) {
  std::vector<std::string> args;
  const std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return args;
  // The file reports no size: read until its end.
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    args.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return args;
}

std::vector<ProcessEntry> EnumerateProcesses() {
  std::vector<ProcessEntry> list;
  DIR* proc = opendir("/proc");
  if (!proc) return list;
  while (dirent* d = readdir(proc)) {
    pid_t pid = 0;
    if (!ParsePid(d->d_name, pid)) continue;
    std::string name = ExecutableNameOf(pid);
    if (name.empty()) continue;  // kernel thread, gone, or not ours to read
    if (!InOwnPidNamespace(pid)) continue;
    list.push_back({pid, std::move(name)});
  }
  closedir(proc);
  return list;
}

std::optional<pid_t> Spawn(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with no blocked signals and default dispositions,
  // whatever the spawning thread had.
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return std::nullopt;
  SpawnedChildren::Instance().Add(pid);
  return pid;
}

bool WaitForChild(pid_t pid, int timeoutMs, int* waitStatus) {
  int status = 0;
  if (timeoutMs >= 0) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return false;
    pollfd p{pidfd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    if (ready <= 0) return false;
  }
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done != pid) return false;
  SpawnedChildren::Instance().Remove(pid);
  if (waitStatus) *waitStatus = status;
  return true;
}

std::optional<pid_t> SpawnReaped(const std::string& path, const std::vector<std::string>& args) {
  const std::optional<pid_t> child = Spawn(path, args);
  if (child) std::thread([pid = *child] { WaitForChild(pid, -1, nullptr); }).detach();
  return child;
}

}  // namespace process
