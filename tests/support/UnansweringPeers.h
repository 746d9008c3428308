#pragma once

// Peers that never answer, for the time limits of requests, on the test's
// own loopback:
// - FullAcceptQueue: a listening port whose accept queue is full, so that
//   the kernel drops every new connection's first packet, as for an address
//   where nothing answers: a connection attempt waits until its own limit.
// - SilentServer: connections are taken (by the kernel, into a long accept
//   queue), requests arrive, and no byte is ever sent back.

#include <string>

namespace testing_support {

class FullAcceptQueue {
 public:
  FullAcceptQueue();
  ~FullAcceptQueue();
  FullAcceptQueue(const FullAcceptQueue&) = delete;
  FullAcceptQueue& operator=(const FullAcceptQueue&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;

 private:
  int m_listener = -1;
  int m_waiting = -1;  // the connection that fills the queue
  int m_port = 0;
};

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int Port() const { return m_port; }
  std::string Url(const std::string& path) const;

 private:
  int m_listener = -1;
  int m_port = 0;
};

}  // namespace testing_support
