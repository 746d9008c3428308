#include "updater/http/ConnectUrl.h"

#include <cstdlib>

namespace {

constexpr char kScheme[] = "http://";
constexpr std::uint16_t kDefaultPort = 80;

}  // namespace

ConnectTarget SplitConnectUrl(const std::string& url, bool takePort) {
  std::string rest = url;
  std::size_t scheme = rest.find(kScheme);
  if (scheme != std::string::npos) rest = rest.substr(scheme + sizeof kScheme - 1);
  ConnectTarget target;
  std::size_t slash = rest.find('/');
  target.host = rest.substr(0, slash);
  if (slash != std::string::npos) target.path = rest.substr(slash);
  if (takePort) {
    std::size_t colon = target.host.find(':');
    if (colon != std::string::npos) {
      long port = std::strtol(target.host.c_str() + colon + 1, nullptr, 10);
      target.port = port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : kDefaultPort;
      target.host = target.host.substr(0, colon);
    }
  }
  return target;
}

std::string TransferUrlOf(const ConnectTarget& target) {
  // The port is always written, so that a host text that still holds a
  // colon makes an invalid URL instead of reaching that port.
  return kScheme + target.host + ":" + std::to_string(target.port) + (target.path.empty() ? "/" : target.path);
}
