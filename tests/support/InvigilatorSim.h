#pragma once

// The invigilator machine simulator (tools/invigilator) as a child process
// on a free loopback port, for tests of the exam client. The simulator is
// stopped when the object goes away.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class InvigilatorSim {
 public:
  // Starts the simulator with `extraArgs` added to its command line and waits
  // (at most 20 s) until it listens; throws std::runtime_error otherwise.
  explicit InvigilatorSim(const std::vector<std::string>& extraArgs = {});
  ~InvigilatorSim();
  InvigilatorSim(const InvigilatorSim&) = delete;
  InvigilatorSim& operator=(const InvigilatorSim&) = delete;

  int Port() const { return m_port; }
  std::string PortText() const { return std::to_string(m_port); }

  // The recorded requests as the simulator's JSON array text.
  std::string RequestsJson() const;
  // A fault switch, as the JSON object of the simulator's /_sim/fault.
  void SetFault(const std::string& specJson) const;
  void SetExamStatus(int status) const;
  // Forgets requests and faults.
  void Reset() const;

  // One plain HTTP/1.0 request to the simulator (5 s deadline); returns the
  // body, `status` receives the HTTP status (0 when nothing came back).
  std::string Request(const std::string& method, const std::string& target,
                      const std::string& body = {}, int* status = nullptr) const;

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace testing_support
