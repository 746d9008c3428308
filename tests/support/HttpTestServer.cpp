/*
 * Runs the scripted HTTP server and the logging proxy as PeerProcess children, reads their ports
 * from each script's JSON first line, and queries the server's /_control paths with the platform's
 * HTTP client. The free helpers build expected bodies, decode echoed bodies, make a TLS
 * certificate and find a free loopback port.
 */
#include "tests/support/HttpTestServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/http/HttpTransfer.h"
#include "tests/support/TempDir.h"

namespace testing_support {

namespace {

// Throws only when no reply came at all. The status is left to the caller, so LastRequestHeader
// can read a non-200 answer as a header that was not there.
http::HttpReply ControlRequest(const std::string& url) {
  http::HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = 5000;
  request.receiveTimeoutMs = 10000;
  http::HttpReply reply = http::PerformHttpRequest(request);
  if (!reply.Succeeded()) throw std::runtime_error("control request failed: " + url);
  return reply;
}

std::string DirectGet(const std::string& url) {
  http::HttpReply reply = ControlRequest(url);
  if (reply.status != 200) throw std::runtime_error("control request failed: " + url);
  return reply.body;
}

// Reads the number after the first colon: for {"count": 3}, stoi reads " 3}" as 3. Text with no
// colon gives -1.
int CountField(const std::string& json) {
  size_t colon = json.find(':');
  return colon == std::string::npos ? -1 : std::stoi(json.substr(colon + 1));
}

}  // namespace

HttpTestServer::HttpTestServer() : m_process(PythonSupportScript("http_test_server.py")) {
  m_port = m_process.IntField("port");
  m_closePort = m_process.IntField("closePort");
}

HttpTestServer::HttpTestServer(const std::string& certificateFile, const std::string& keyFile)
    : m_process(PythonSupportScript("http_test_server.py", {"--tls", certificateFile, keyFile})), m_scheme("https") {
  m_port = m_process.IntField("port");
  m_closePort = m_process.IntField("closePort");
}

std::string HttpTestServer::Url(const std::string& path) const {
  return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string HttpTestServer::CloseUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_closePort) + path;
}

std::string HttpTestServer::RequestLog() const { return DirectGet(Url("/_control/log")); }

int HttpTestServer::CloseCount() const { return CountField(DirectGet(Url("/_control/closecount"))); }

int HttpTestServer::RequestCount() const { return CountField(DirectGet(Url("/_control/count"))); }

std::string HttpTestServer::LastRequestHeader(const std::string& name) const {
  http::HttpReply reply = ControlRequest(Url("/_control/lastheader?name=" + name));
  return reply.status == 200 ? reply.body : "<absent>";
}

void HttpTestServer::ClearLog() const { DirectGet(Url("/_control/clear")); }

LoggingProxy::LoggingProxy(int upstreamPort)
    : m_process(PythonSupportScript("logging_proxy.py", {std::to_string(upstreamPort)})) {
  m_port = m_process.IntField("port");
}

std::string LoggingProxy::Address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string LoggingProxy::ReceivedLog() const {
  return DirectGet("http://127.0.0.1:" + std::to_string(m_port) + "/_proxylog");
}

// Cycles through the 26 lower-case letters, so n = 28 gives the whole alphabet followed by "ab".
std::string AlphabetPattern(size_t n) {
  std::string out(n, 'a');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

std::string Base64Decode(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0;
  unsigned value = 0;
  // Each alphabet character adds 6 bits and every 8 bits held become one byte, so four characters
  // give three bytes. '=' padding and any other character outside the alphabet are skipped.
  for (char c : text) {
    size_t index = kAlphabet.find(c);
    if (index == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return out;
}

// The IP subject alternative name lets a client that checks the host accept 127.0.0.1. The paths
// are single-quoted for the shell, and openssl's messages are discarded.
void MakeSelfSignedCertificate(const std::string& folder) {
  int status = -1;
  RunShell(
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
          folder + "/key.pem' -out '" + folder + "/cert.pem' 2>/dev/null",
      &status);
  if (status != 0) throw std::runtime_error("openssl could not make a certificate");
}

// Binding to port 0 lets the kernel pick a free port, which getsockname then reports. Once the
// socket is closed, nothing holds the port.
int UnusedLocalPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace testing_support
