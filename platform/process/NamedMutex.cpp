#include "platform/process/NamedMutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace process {
namespace {

constexpr char kPrefix[] = "lumova.mutex/";

// Fills an abstract socket address (leading zero byte, no terminator);
// false when the name does not fit.
bool MakeAddress(const std::string& name, sockaddr_un& address, socklen_t& length) {
  std::string full = std::string(kPrefix) + name;
  if (full.size() + 1 > sizeof(address.sun_path)) return false;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  full.copy(address.sun_path + 1, sizeof(address.sun_path) - 1);
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + full.size());
  return true;
}

}  // namespace

NamedMutex::~NamedMutex() { Release(); }

NamedMutex::Result NamedMutex::Create(const std::string& name) {
  Release();
  sockaddr_un address;
  socklen_t length = 0;
  if (!MakeAddress(name, address, length)) return Result::Failed;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Result::Failed;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    int error = errno;
    close(fd);
    return error == EADDRINUSE ? Result::AlreadyExists : Result::Failed;
  }
  m_fd = fd;
  return Result::Created;
}

void NamedMutex::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool NamedMutex::Exists(const std::string& name) {
  NamedMutex probe;
  return probe.Create(name) == Result::AlreadyExists;
}

}  // namespace process
