#pragma once

// The update server of tools/updateserver, run as a child process for one
// test: it serves the files under a folder, with ranges, HEAD and scripted
// failures.

#include <string>

#include "tests/support/PeerProcess.h"

namespace testing_support {

class UpdateServer {
 public:
  // `port` 0 picks a free one.
  explicit UpdateServer(const std::string& rootFolder, int port = 0);

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;
  // Scripts `kind` (see updateserver.py) for the next `count` requests of
  // `path` (-1: all).
  void Fault(const std::string& path, const std::string& kind, int count = 1) const;
  // Lets the requests held by a "hold:<name>" fault go on (and any later).
  void Release(const std::string& name) const;
  // The requests so far, as the server's JSON text.
  std::string Log() const;
  void Clear() const;

 private:
  std::string Control(const std::string& pathAndQuery) const;

  PeerProcess m_process;
  int m_port = 0;
};

}  // namespace testing_support
