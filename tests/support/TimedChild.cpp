/*
 * Runs work in a forked child that writes back through a pipe the milliseconds it took, a newline
 * and the returned text, then exits. EndedWithin reads the pipe until end of file, which comes
 * when the child exits and the write end closes, or until the deadline. Reap then closes the pipe
 * and waits for the child, killing it first when it has not ended; after one EndedWithin both are
 * gone, so a second call returns false.
 */
#include "tests/support/TimedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A failed or zero-byte write ends the loop with the text cut short; partial writes resume
    // where they stopped.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

TimedChild::TimedChild(const std::function<std::string()>& work) {
  int fds[2];
  // O_CLOEXEC keeps programs the test execs from inheriting the write end, which would hold off
  // end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Taken before fork, so the limit counts from the fork, not from the call to EndedWithin.
  m_started = std::chrono::steady_clock::now();
  m_pid = fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    close(fds[0]);
    const auto start = std::chrono::steady_clock::now();
    std::string result = work();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The time first, on a line of its own, then the work's text.
    WriteAll(fds[1], std::to_string(took.count()) + "\n" + result);
    // _exit skips the atexit handlers and static destructors of the child's copy of the test.
    _exit(0);
  }
  close(fds[1]);
  m_output = fds[0];
}

TimedChild::~TimedChild() { Reap(true); }

bool TimedChild::EndedWithin(std::chrono::milliseconds limit) {
  const auto deadline = m_started + limit;
  std::string output;
  bool ended = false;
  while (m_output >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{m_output, POLLIN, 0};
    // On timeout or EINTR the loop recomputes the time left and stops once it is used up.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(m_output, buffer, sizeof buffer);
    if (n < 0) continue;
    if (n == 0) {
      ended = true;
      break;
    }
    output.append(buffer, static_cast<size_t>(n));
  }
  Reap(!ended);
  size_t newline = output.find('\n');
  if (!ended || newline == std::string::npos) return false;
  // E.g. output "37", newline, "ok" gives Took 37 ms and Result "ok".
  m_took = std::chrono::milliseconds(std::stoll(output.substr(0, newline)));
  m_result = output.substr(newline + 1);
  return true;
}

void TimedChild::Reap(bool kill) {
  if (m_output >= 0) close(m_output);
  m_output = -1;
  if (m_pid > 0) {
    if (kill) ::kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
  }
}

}  // namespace testing_support
