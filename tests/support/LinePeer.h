#pragma once

// A helper process started by a test, whose standard output is read line by
// line with deadlines. It is killed when the object goes away.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class LinePeer {
 public:
  // argv[0] is the program's path; no shell is involved.
  explicit LinePeer(std::vector<std::string> argv);
  ~LinePeer();
  LinePeer(const LinePeer&) = delete;
  LinePeer& operator=(const LinePeer&) = delete;

  // The next line without its newline; empty after the deadline or at the
  // end of the output.
  std::string ReadLine(int timeoutMs = 5000);

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
};

}  // namespace testing_support
