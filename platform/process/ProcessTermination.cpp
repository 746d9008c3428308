#include "platform/process/ProcessTermination.h"

#include "platform/process/Process.h"
#include "platform/process/SpawnedChildren.h"
#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace process {
namespace {

void AnswerTermination(int) { _exit(kEndedExitCode); }

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool PidfdSignal(int pidfd, int signal) { return syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0; }

bool NameMatches(const std::string& exeName, std::u16string_view wanted) {
  return EqualsNoCase(text::Utf16FromUtf8(exeName), wanted);
}

bool IsSpared(pid_t pid, const EndOptions& options) {
  if (pid == getpid()) return true;
  if (SpawnedChildren::Instance().Contains(pid)) return true;
  return std::find(options.spare.begin(), options.spare.end(), pid) != options.spare.end();
}

// Waits until every pidfd in `pidfds` reports its process gone or the time
// is up; returns the ones still alive.
std::vector<int> WaitForExits(std::vector<int> pidfds, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pidfds.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::vector<pollfd> polls;
    for (int fd : pidfds) polls.push_back({fd, POLLIN, 0});
    int ready = poll(polls.data(), polls.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    std::vector<int> alive;
    for (const auto& p : polls) {
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        close(p.fd);
      } else {
        alive.push_back(p.fd);
      }
    }
    pidfds = std::move(alive);
  }
  return pidfds;
}

}  // namespace

void InstallTerminationHandler() {
  struct sigaction action {};
  action.sa_handler = AnswerTermination;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

int EndProcessesByExeName(std::u16string_view exeName, const EndOptions& options) {
  std::vector<int> signalled;
  for (const ProcessEntry& entry : EnumerateProcesses()) {
    if (!NameMatches(entry.exeName, exeName) || IsSpared(entry.pid, options)) continue;
    int pidfd = PidfdOpen(entry.pid);
    if (pidfd < 0) continue;
    // The pid may have been recycled between the listing and the pidfd:
    // the pidfd pins the process, so checking its name now is final.
    if (!NameMatches(ExecutableNameOf(entry.pid), exeName) || !PidfdSignal(pidfd, SIGTERM)) {
      close(pidfd);
      continue;
    }
    signalled.push_back(pidfd);
  }
  int count = static_cast<int>(signalled.size());
  std::vector<int> stubborn = WaitForExits(std::move(signalled), options.graceMs);
  for (int fd : stubborn) PidfdSignal(fd, SIGKILL);
  // SIGKILL takes effect quickly; wait briefly so that callers find the
  // processes gone when this returns.
  for (int fd : WaitForExits(std::move(stubborn), 1000)) close(fd);
  return count;
}

}  // namespace process
