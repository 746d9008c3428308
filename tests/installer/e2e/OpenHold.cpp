/*
 * Holds one open() by the watched process by leaving its fanotify permission event unanswered.
 * Start marks the whole mount for open-permission events and starts a watcher thread. Watch allows
 * every event except the nth matching one, whose fd it keeps. WaitHeld polls the atomic flag, and
 * Release answers the kept fd. The destructor releases first, then wakes the thread through the
 * eventfd and joins it.
 */
#include "tests/installer/e2e/OpenHold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

// Reads the event's path from the /proc symlink. Failure gives an empty string, which never
// matches the prefix.
std::string PathOf(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

OpenHold::~OpenHold() {
  // Answering the held open first lets the watched process go on before the thread is stopped.
  Release();
  if (m_watcher.joinable()) {
    m_stop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_wake, &one, sizeof one);
    m_watcher.join();
  }
  // Closing the group allows whatever it still held.
  if (m_notify >= 0) close(m_notify);
  if (m_wake >= 0) close(m_wake);
}

bool OpenHold::Start(const std::filesystem::path& mountPoint, pid_t pid, const std::filesystem::path& below, int nth) {
  m_pid = pid;
  // The trailing slash keeps the prefix match inside the folder: for below /t/a, /t/ab/x does not
  // match.
  m_below = std::filesystem::weakly_canonical(below).string() + "/";
  m_nth = nth;
  m_notify = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
  m_wake = eventfd(0, EFD_CLOEXEC);
  if (m_notify < 0 || m_wake < 0) return false;
  if (fanotify_mark(m_notify, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM, AT_FDCWD, mountPoint.c_str()) != 0) {
    return false;
  }
  m_watcher = std::thread([this] { Watch(); });
  return true;
}

bool OpenHold::WaitHeld(int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!m_held) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void OpenHold::Release() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_released = true;
  if (m_heldFd >= 0) Allow(m_heldFd);
  m_heldFd = -1;
}

void OpenHold::Allow(int fd) {
  fanotify_response response{};
  response.fd = fd;
  response.response = FAN_ALLOW;
  [[maybe_unused]] ssize_t written = write(m_notify, &response, sizeof response);
  close(fd);
}

void OpenHold::Watch() {
  alignas(fanotify_event_metadata) char buffer[8192];
  while (!m_stop) {
    pollfd fds[2] = {{m_notify, POLLIN, 0}, {m_wake, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Eventfd readiness means the destructor is stopping, so the loop re-checks m_stop.
    if (fds[1].revents != 0) continue;  // m_stop is set
    ssize_t length = read(m_notify, buffer, sizeof buffer);
    if (length <= 0) continue;
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    for (; FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
      if (event->fd < 0) continue;
      std::lock_guard<std::mutex> guard(m_lock);
      // Once an fd is held, m_heldFd stops further counting.
      const bool ours = !m_released && m_heldFd < 0 && event->pid == m_pid && PathOf(event->fd).starts_with(m_below);
      // Only matching opens are counted: with nth 2, the first match is allowed and the second is
      // held.
      if (ours && ++m_seen == m_nth) {
        m_heldFd = event->fd;
        m_held = true;
        continue;
      }
      Allow(event->fd);
    }
  }
}
