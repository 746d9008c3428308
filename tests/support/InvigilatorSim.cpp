#include "tests/support/InvigilatorSim.h"

#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Reads the "LISTENING <port>" line from the child's standard output.
int ReadListeningPort(int fd, std::chrono::seconds limit) {
  std::string line;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    ssize_t n = read(fd, &c, 1);
    if (n <= 0) return 0;
    if (c == '\n') {
      if (line.rfind("LISTENING ", 0) == 0) return std::stoi(line.substr(10));
      line.clear();
    } else {
      line += c;
    }
  }
  return 0;
}

bool SendAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string ReceiveAll(int fd, std::chrono::seconds limit) {
  std::string reply;
  const auto deadline = Clock::now() + limit;
  char buffer[4096];
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  return reply;
}

}  // namespace

InvigilatorSim::InvigilatorSim(const std::vector<std::string>& extraArgs) {
  const std::string script = SourcePath("tools/invigilator/invigilator.py").string();
  std::vector<std::string> args = {"python3", script, "--host", "127.0.0.1", "--port", "0"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start the invigilator simulator");
  }
  m_port = ReadListeningPort(out[0], std::chrono::seconds(20));
  close(out[0]);
  if (m_port == 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    throw std::runtime_error("the invigilator simulator did not start listening");
  }
}

InvigilatorSim::~InvigilatorSim() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

std::string InvigilatorSim::Request(const std::string& method, const std::string& target,
                                    const std::string& body, int* status) const {
  if (status) *status = 0;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(m_port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string request = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (SendAll(fd, request)) reply = ReceiveAll(fd, std::chrono::seconds(5));
  }
  close(fd);
  const size_t headerEnd = reply.find("\r\n\r\n");
  if (headerEnd == std::string::npos) return {};
  if (status && reply.rfind("HTTP/", 0) == 0) *status = std::stoi(reply.substr(9, 3));
  return reply.substr(headerEnd + 4);
}

std::string InvigilatorSim::RequestsJson() const { return Request("GET", "/_sim/requests"); }

void InvigilatorSim::SetFault(const std::string& specJson) const {
  int status = 0;
  Request("POST", "/_sim/fault", specJson, &status);
  if (status != 200) throw std::runtime_error("fault switch refused: " + specJson);
}

void InvigilatorSim::SetExamStatus(int status) const {
  Request("POST", "/_sim/exam", "{\"status\":" + std::to_string(status) + "}");
}

void InvigilatorSim::Reset() const { Request("POST", "/_sim/reset"); }

}  // namespace testing_support
