/*
 * Starts a helper program found on PATH, waits for the first line of its output and keeps that
 * line, so callers can pick integer fields out of its JSON. The process is stopped with SIGTERM
 * and reaped when the object goes.
 */
#include "tests/support/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/TempDir.h"

extern char** environ;

namespace testing_support {

PeerProcess::PeerProcess(const std::vector<std::string>& argv, std::chrono::milliseconds deadline) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  m_stdout = pipeFds[0];
  if (rc != 0) {
    close(m_stdout);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  auto end = std::chrono::steady_clock::now() + deadline;
  char ch;
  // Reads one byte at a time in 100 ms polls, so the deadline is checked between them. End of
  // output ends the wait early.
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{m_stdout, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(m_stdout, &ch, 1);
    if (n <= 0) break;
    if (ch == '\n') return;
    m_firstLine.push_back(ch);
  }
  // The constructor throws here, so no destructor would run; the process is stopped first.
  Stop();
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "" : " ") + a;
  throw std::runtime_error("peer gave no first line: " + command);
}

void PeerProcess::Stop() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
  }
  if (m_stdout >= 0) close(m_stdout);
  m_stdout = -1;
}

PeerProcess::~PeerProcess() { Stop(); }

// Matches the key followed directly by a colon. atoi skips spaces and stops at the first
// non-digit, so {"port": 41234, ...} gives 41234. An absent key gives -1.
int PeerProcess::IntField(const std::string& key) const {
  std::string quoted = "\"" + key + "\":";
  size_t at = m_firstLine.find(quoted);
  if (at == std::string::npos) return -1;
  return std::atoi(m_firstLine.c_str() + at + quoted.size());
}

std::vector<std::string> PythonSupportScript(const std::string& script, std::vector<std::string> args) {
  std::vector<std::string> argv{"python3", SourcePath("tests/support/" + script).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace testing_support
