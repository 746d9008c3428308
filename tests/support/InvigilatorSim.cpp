/*
 * Starts the invigilator simulator as a PeerProcess, takes its port from the first line it prints,
 * and sends its /_sim control requests with the platform's HTTP client. Any failure becomes an
 * exception.
 */
#include "tests/support/InvigilatorSim.h"

#include "platform/http/HttpTransfer.h"
#include "tests/support/TempDir.h"

#include <stdexcept>

namespace testing_support {
namespace {

// Port 0 lets the simulator pick a free port, which it reports in its first line. -B keeps Python
// from writing bytecode files, and the extra arguments come last.
std::vector<std::string> SimulatorCommand(const std::vector<std::string>& extraArgs) {
  std::vector<std::string> argv = {
      "python3", "-B", SourcePath("tools/invigilator/invigilator.py").string(), "--host", "127.0.0.1", "--port", "0"};
  argv.insert(argv.end(), {"--media", SampleMediaDir()});
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  return argv;
}

}  // namespace

InvigilatorSim::InvigilatorSim(const std::vector<std::string>& extraArgs, std::chrono::milliseconds startDeadline)
    : m_process(SimulatorCommand(extraArgs), startDeadline) {
  m_port = m_process.IntField("port");
  // IntField gives -1 when the first line holds no port field, so a missing port also lands here.
  if (m_port <= 0) throw std::runtime_error("the invigilator simulator gave no port");
}

std::string InvigilatorSim::Control(const std::string& method, const std::string& path, const std::string& body) const {
  http::HttpRequest request;
  request.method = method;
  request.url = "http://127.0.0.1:" + std::to_string(m_port) + path;
  request.body = body.data();
  request.bodyLength = body.size();
  request.connectTimeoutMs = 5000;
  request.receiveTimeoutMs = 10000;
  const http::HttpReply reply = http::PerformHttpRequest(request);
  // A transport failure and any status other than 200 both throw, naming the path and the body so
  // the failing control call shows in the test's output.
  if (!reply.Succeeded() || reply.status != 200) {
    throw std::runtime_error("simulator control request failed: " + path + " " + body);
  }
  return reply.body;
}

std::string InvigilatorSim::RequestsJson() const { return Control("GET", "/_sim/requests"); }

std::string InvigilatorSim::HeldJson() const { return Control("GET", "/_sim/held"); }

void InvigilatorSim::SetFault(const std::string& faultJson) const { Control("POST", "/_sim/fault", faultJson); }

void InvigilatorSim::SetExamStatus(int status) const {
  Control("POST", "/_sim/exam", "{\"status\":" + std::to_string(status) + "}");
}

void InvigilatorSim::Reset() const { Control("POST", "/_sim/reset"); }

}  // namespace testing_support
