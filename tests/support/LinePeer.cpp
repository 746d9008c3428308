/*
 * Spawns a program with its standard output on a pipe and hands that output back one line at a
 * time, keeping any text past the newline for the next call.
 */
#include "tests/support/LinePeer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace testing_support {

LinePeer::LinePeer(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // posix_spawn takes argv[0] as a path, without a PATH search. The parent then closes its write
  // end, so a read sees the end of output once the child is gone.
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  m_out = out[0];
}

LinePeer::~LinePeer() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  if (m_out >= 0) close(m_out);
}

std::string LinePeer::ReadLine(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // A line already buffered is returned without waiting: with "a\nb" buffered, "a" comes back
    // and "b" waits for its newline.
    auto newline = m_buffer.find('\n');
    if (newline != std::string::npos) {
      std::string line = m_buffer.substr(0, newline);
      m_buffer.erase(0, newline + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // When the pipe could not be made, m_out is -1 and every call returns empty at once.
    if (left.count() <= 0 || m_out < 0) return {};
    pollfd fd{m_out, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[256];
    ssize_t n = read(m_out, chunk, sizeof chunk);
    if (n <= 0) return {};
    m_buffer.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace testing_support
