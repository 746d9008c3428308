#pragma once

// Holds a program at a chosen point of its work, as a state the test can
// look at for as long as it needs: the n-th file one process opens below a
// folder stays unopened - the process waits in open() - until the test lets
// it go on. Built on fanotify's permission events for a whole mount, so the
// mount must be the test's own (a private tmpfs in its own mount namespace):
// every other open on it is allowed at once. Root only.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

class OpenHold {
 public:
  OpenHold() = default;
  OpenHold(const OpenHold&) = delete;
  OpenHold& operator=(const OpenHold&) = delete;
  // Lets any held open go on.
  ~OpenHold();

  // Watches the mount at `mountPoint`: the `nth` open by process `pid` of a
  // path below `below` is held. False when the kernel refuses the watch.
  bool Start(const std::filesystem::path& mountPoint, pid_t pid, const std::filesystem::path& below, int nth);

  // True once an open is held; waits at most `timeoutMs`.
  bool WaitHeld(int timeoutMs) const;

  // Lets the held open go on; later opens are all allowed.
  void Release();

 private:
  void Watch();
  // Answers the open of the event's `fd` and closes it.
  void Allow(int fd);

  int m_notify = -1;
  int m_wake = -1;  // written to end the watch
  pid_t m_pid = 0;
  std::string m_below;
  int m_nth = 0;
  std::mutex m_lock;  // the decision to hold, and the release
  int m_seen = 0;
  int m_heldFd = -1;
  bool m_released = false;
  std::atomic<bool> m_held{false};
  std::atomic<bool> m_stop{false};
  std::thread m_watcher;
};
