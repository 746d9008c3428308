#pragma once

// A test peer run as a child process (a Python server of tests/support or
// tools/): started without a shell, its first line of standard output read
// with a deadline, ended with SIGTERM when the object goes away.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class PeerProcess {
 public:
  // Starts `argv` (argv[0] looked up in PATH) and waits up to `deadline`
  // for its first line; throws std::runtime_error when it does not come.
  // The deadline only bounds a hang: a machine busy with other runs may take
  // long to start an interpreter.
  explicit PeerProcess(const std::vector<std::string>& argv,
                       std::chrono::milliseconds deadline = std::chrono::seconds(120));
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  const std::string& FirstLine() const { return m_firstLine; }
  // The integer value of "key" in a one-line JSON first line; -1 when absent.
  int IntField(const std::string& key) const;

 private:
  void Stop();

  pid_t m_pid = -1;
  int m_stdout = -1;
  std::string m_firstLine;
};

// A Python script of tests/support started with python3 and extra arguments.
std::vector<std::string> PythonSupportScript(const std::string& script, std::vector<std::string> args = {});

}  // namespace testing_support
