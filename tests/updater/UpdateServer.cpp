/*
 * Runs the update server script as a PeerProcess child and talks to it over HTTP on 127.0.0.1. Url
 * builds the addresses, and Fault, Release, Log and Clear each send one GET to a /_control
 * endpoint through Control. Control throws unless the request succeeded with status 200.
 */
#include "tests/updater/UpdateServer.h"

#include <stdexcept>

#include "platform/http/HttpTransfer.h"
#include "tests/support/TempDir.h"

namespace testing_support {

// The port is read back from the child's "port" field, so with port 0 Url uses the port the server
// picked. This works only because m_port is declared after m_process.
UpdateServer::UpdateServer(const std::string& rootFolder, int port)
    : m_process({"python3", SourcePath("tools/updateserver/updateserver.py").string(), "--root", rootFolder, "--port",
                 std::to_string(port)}),
      m_port(m_process.IntField("port")) {}

std::string UpdateServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string UpdateServer::Control(const std::string& pathAndQuery) const {
  http::HttpRequest request;
  request.url = Url(pathAndQuery);
  request.connectTimeoutMs = 5000;
  request.receiveTimeoutMs = 5000;
  http::HttpReply reply = http::PerformHttpRequest(request);
  if (!reply.Succeeded() || reply.status != 200) throw std::runtime_error("update server control failed");
  return reply.body;
}

void UpdateServer::Fault(const std::string& path, const std::string& kind, int count) const {
  Control("/_control/fault?path=" + path + "&kind=" + kind + "&count=" + std::to_string(count));
}

void UpdateServer::Release(const std::string& name) const { Control("/_control/release?name=" + name); }

std::string UpdateServer::Log() const { return Control("/_control/log"); }

void UpdateServer::Clear() const { Control("/_control/clear"); }

}  // namespace testing_support
