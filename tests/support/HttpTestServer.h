#pragma once

// The scripted HTTP test server (http_test_server.py) and the logging proxy
// (logging_proxy.py), each running as a child process for one test.

#include <string>

#include "tests/support/PeerProcess.h"

namespace testing_support {

class HttpTestServer {
 public:
  HttpTestServer();
  // An HTTPS server with the given PEM files; its control requests (the logs
  // and counts below) are not available.
  HttpTestServer(const std::string& certificateFile, const std::string& keyFile);

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port><path>" (https for a TLS server)
  std::string Url(const std::string& path) const;
  // A port that accepts each connection and closes it at once.
  std::string CloseUrl(const std::string& path) const;

  // The requests recorded so far, as the server's JSON text.
  std::string RequestLog() const;
  int CloseCount() const;
  int RequestCount() const;
  // Header `name` of the last recorded request; "<absent>" when it had none.
  std::string LastRequestHeader(const std::string& name) const;
  void ClearLog() const;

 private:
  PeerProcess m_process;
  int m_port = 0;
  int m_closePort = 0;
  std::string m_scheme = "http";
};

// A self-signed certificate for 127.0.0.1 and its key, written by openssl
// into `folder` as cert.pem and key.pem.
void MakeSelfSignedCertificate(const std::string& folder);

class LoggingProxy {
 public:
  explicit LoggingProxy(int upstreamPort);
  int Port() const { return m_port; }
  std::string Address() const;  // "127.0.0.1:<port>"
  // What the proxy received, as its JSON text.
  std::string ReceivedLog() const;

 private:
  PeerProcess m_process;
  int m_port = 0;
};

// The body the server sends for /bytes/<n>.
std::string AlphabetPattern(size_t n);

// The bytes of base64 text (the server's echo of a request body).
std::string Base64Decode(const std::string& text);

// A port on 127.0.0.1 where nothing listens (bound, then released).
int UnusedLocalPort();

}  // namespace testing_support
