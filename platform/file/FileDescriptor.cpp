#include "platform/file/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace file {
namespace {

// The first read of a file whose size the kernel does not know (0 for /proc
// files and pipes) and the least a buffer grows by.
constexpr std::size_t kSmallestRead = 4096;

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (m_fd >= 0) close(m_fd);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() {
  int fd = m_fd;
  m_fd = -1;
  return fd;
}

Status FileDescriptor::Close() {
  int fd = Release();
  if (fd < 0) return Status{EBADF};
  return close(fd) == 0 ? Status{} : Status::FromErrno();
}

Status OpenFileForReading(const std::string& path, FileDescriptor& fd) {
  FileDescriptor opened(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!opened.Valid()) return Status::FromErrno();
  struct stat st {};
  if (fstat(opened.Get(), &st) != 0) return Status::FromErrno();
  if (S_ISDIR(st.st_mode)) return Status{EISDIR};
  fd = std::move(opened);
  return {};
}

Status ReadToEnd(int fd, std::string& bytes) {
  bytes.clear();
  // The reported size is only a hint for the first buffer: one byte more, so
  // that a file of exactly that size ends without growing the buffer.
  struct stat st {};
  std::size_t hint = kSmallestRead;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    off_t position = lseek(fd, 0, SEEK_CUR);
    off_t left = position >= 0 && position < st.st_size ? st.st_size - position : 0;
    hint = static_cast<std::size_t>(left) + 1;
  }
  std::size_t done = 0;
  bytes.resize(hint);
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() + std::max(bytes.size() / 2, kSmallestRead));
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Status failed = Status::FromErrno();
      bytes.resize(done);
      return failed;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return {};
}

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno();
    }
    if (n == 0) return Status{EIO};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status CopyContent(int in, int out) {
  std::string buffer(1 << 16, '\0');
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno();
    }
    if (n == 0) return {};
    if (Status s = WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n))); !s) return s;
  }
}

}  // namespace file
