#pragma once

// A PulseAudio server of one test alone: started with the given modules
// (after the native protocol on a socket in the server's own folder), made
// the server of this process through PULSE_SERVER and the runtime
// variables, and ended with SIGKILL when the object goes (or earlier, by
// End). Nothing else on the machine talks to it.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/TempDir.h"

namespace testing_support {

class PrivateSoundServer {
 public:
  // `modules`: "--load" arguments, such as "module-null-sink sink_name=x".
  explicit PrivateSoundServer(const std::vector<std::string>& modules);
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // True once the server answers.
  bool Up() const { return m_up; }
  // The server's own folder (for FIFOs of its modules).
  const TempDir& Folder() const { return m_dir; }
  // Ends the server at once, as a crash would.
  void End();

 private:
  TempDir m_dir;
  pid_t m_pid = -1;
  bool m_up = false;
};

}  // namespace testing_support
