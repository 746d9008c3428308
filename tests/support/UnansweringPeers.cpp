#include "tests/support/UnansweringPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 asks the kernel for a free port at bind.
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A socket listening on 127.0.0.1 with `backlog`; its port in `port`.
int Listen(int backlog, int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("cannot listen on the loopback");
  }
  // getsockname gave the chosen port in network byte order.
  port = ntohs(address.sin_port);
  return fd;
}

std::string LoopbackUrl(int port, const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

}  // namespace

FullAcceptQueue::FullAcceptQueue() {
  // With a backlog of 0 the queue holds one connection; once one waits in
  // it, the kernel drops the first packet of every later one.
  m_listener = Listen(0, m_port);
  m_waiting = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(m_port);
  // connect returns once the kernel has queued the connection; nothing ever accepts it.
  if (m_waiting < 0 || connect(m_waiting, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (m_waiting >= 0) close(m_waiting);
    close(m_listener);
    throw std::runtime_error("cannot fill the accept queue");
  }
}

FullAcceptQueue::~FullAcceptQueue() {
  close(m_waiting);
  close(m_listener);
}

std::string FullAcceptQueue::Url(const std::string& path) const { return LoopbackUrl(m_port, path); }

// Without accept or read, the kernel completes handshakes and buffers requests, so clients wait
// for a reply that never comes.
SilentServer::SilentServer() { m_listener = Listen(SOMAXCONN, m_port); }

SilentServer::~SilentServer() { close(m_listener); }

std::string SilentServer::Url(const std::string& path) const { return LoopbackUrl(m_port, path); }

}  // namespace testing_support
