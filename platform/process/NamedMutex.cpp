#include "platform/process/NamedMutex.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <string_view>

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

std::optional<uid_t> NamedMutex::HolderUid(const std::string& name) {
  // The kernel's own list of this network namespace's Unix sockets, each
  // with its bound name and the user who made it. Asking the holder itself
  // (connecting) would leave a connection in its queue for every question
  // until the queue is full and the answer lost.
  const std::string wanted = std::string(1, '\0') + kPrefix + name;
  int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } query{};
  query.header.nlmsg_len = sizeof query;
  query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  query.request.sdiag_family = AF_UNIX;
  // Only bound sockets that are not connected: a connection accepted by a
  // listener carries the listener's name too, made on the connecting side.
  query.request.udiag_states = 1u << TCP_CLOSE;
  query.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
  std::optional<uid_t> holder;
  bool done = send(fd, &query, sizeof query, 0) != static_cast<ssize_t>(sizeof query);
  alignas(nlmsghdr) char buffer[32768];
  while (!done) {
    const ssize_t size = recv(fd, buffer, sizeof buffer, 0);
    if (size <= 0) break;
    int left = static_cast<int>(size);
    for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, left);
         message = NLMSG_NEXT(message, left)) {
      if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
        done = true;
        break;
      }
      const auto* socketInfo = static_cast<const unix_diag_msg*>(NLMSG_DATA(message));
      int attributesLeft = static_cast<int>(message->nlmsg_len - NLMSG_LENGTH(sizeof *socketInfo));
      bool named = false;
      std::optional<uid_t> owner;
      for (auto* attribute = reinterpret_cast<const rtattr*>(socketInfo + 1); RTA_OK(attribute, attributesLeft);
           attribute = RTA_NEXT(attribute, attributesLeft)) {
        const auto* data = static_cast<const char*>(RTA_DATA(attribute));
        if (attribute->rta_type == UNIX_DIAG_NAME) named = std::string_view(data, RTA_PAYLOAD(attribute)) == wanted;
        if (attribute->rta_type == UNIX_DIAG_UID && RTA_PAYLOAD(attribute) >= sizeof(uint32_t)) {
          uint32_t uid = 0;
          std::memcpy(&uid, data, sizeof uid);
          owner = uid;
        }
      }
      if (named && owner) holder = owner;
    }
  }
  close(fd);
  return holder;
}

bool NamedMutex::Exists(const std::string& name) {
  NamedMutex probe;
  return probe.Create(name) == Result::AlreadyExists;
}

}  // namespace process
