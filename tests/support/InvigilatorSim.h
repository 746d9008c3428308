#pragma once

// The invigilator machine simulator (tools/invigilator) as a child process
// on a free loopback port, for tests of the exam client. The simulator is
// stopped when the object goes away.

#include "tests/support/PeerProcess.h"

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

class InvigilatorSim {
 public:
  // Starts the simulator with `extraArgs` added to its command line; throws
  // std::runtime_error when it does not come up within `startDeadline` (it
  // builds its package before it listens: long for a large one, and long on
  // a machine busy with other runs; the deadline only bounds a hang).
  explicit InvigilatorSim(const std::vector<std::string>& extraArgs = {},
                          std::chrono::milliseconds startDeadline = std::chrono::seconds(120));

  int Port() const { return m_port; }
  std::string PortText() const { return std::to_string(m_port); }

  // The recorded requests as the simulator's JSON array text (every request
  // that arrived; "handled" false where a fault answered in its place).
  std::string RequestsJson() const;
  // What the server keeps, {"uploads": [...], "submissions": [...]}: each
  // upload and submission it accepted, once per acceptance.
  std::string HeldJson() const;
  // A fault switch, as the JSON object of the simulator's /_sim/fault.
  void SetFault(const std::string& faultJson) const;
  void SetExamStatus(int status) const;
  // Forgets requests and faults.
  void Reset() const;

 private:
  std::string Control(const std::string& method, const std::string& path, const std::string& body = {}) const;

  PeerProcess m_process;
  int m_port = 0;
};

}  // namespace testing_support
