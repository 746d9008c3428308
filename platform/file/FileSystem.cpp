#include "platform/file/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace file {
namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISLNK(mode)) return EntryKind::Symlink;
  return EntryKind::Other;
}

void Fill(const struct stat& st, const std::string& path, FileStatus& status) {
  status.kind = KindOf(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.modifiedTime = st.st_mtim.tv_sec;
  status.writable = access(path.c_str(), W_OK) == 0;
}

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  // Closes now and reports the result, which a writer must check.
  Status Close() {
    int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0 ? Status{} : Status::FromErrno();
  }

 private:
  int m_fd;
};

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno();
    }
    if (n == 0) return Status{EIO};
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::string TemporarySibling(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
  return path + suffix;
}

}  // namespace

Status Status::FromErrno() { return Status{errno != 0 ? errno : EIO}; }

bool GetStatus(const std::string& path, FileStatus& status) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  Fill(st, path, status);
  return true;
}

bool GetLinkStatus(const std::string& path, FileStatus& status) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
  Fill(st, path, status);
  return true;
}

bool IsFile(const std::string& path) {
  FileStatus st;
  return GetStatus(path, st) && st.kind != EntryKind::Directory;
}

bool IsDirectory(const std::string& path) {
  FileStatus st;
  return GetStatus(path, st) && st.kind == EntryKind::Directory;
}

Status CreateDirectoryTree(const std::string& path) {
  if (path.empty()) return Status{EINVAL};
  if (IsDirectory(path)) return {};
  // Create every prefix that ends before a '/', then the whole path.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string prefix = path.substr(0, pos);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return Status::FromErrno();
  }
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return Status::FromErrno();
  return IsDirectory(path) ? Status{} : Status{ENOTDIR};
}

Status ListDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::FromErrno();
  DIR* dir = fdopendir(fd);
  if (!dir) {
    Status s = Status::FromErrno();
    close(fd);
    return s;
  }
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    DirEntry entry;
    entry.name = d->d_name;
    struct stat st {};
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) entry.kind = KindOf(st.st_mode);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  Status s = errno != 0 ? Status::FromErrno() : Status{};
  closedir(dir);
  return s;
}

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return Status::FromErrno();
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) return Status::FromErrno();
  if (S_ISDIR(st.st_mode)) return Status{EISDIR};
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno();
    }
    if (n == 0) return Status{EIO};  // the file ended before its size
    done += static_cast<size_t>(n);
  }
  bytes = std::move(data);
  return {};
}

Status WriteWholeFile(const std::string& path, std::string_view bytes) {
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.Valid()) return Status::FromErrno();
  if (Status s = WriteAll(fd.Get(), bytes); !s) return s;
  return fd.Close();
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = TemporarySibling(path);
  Fd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.Valid()) return Status::FromErrno();
  Status s = WriteAll(fd.Get(), bytes);
  if (s && fsync(fd.Get()) != 0) s = Status::FromErrno();
  Status closed = fd.Close();
  if (s) s = closed;
  if (s) s = ReplaceFile(temp, path);
  if (!s) unlink(temp.c_str());
  return s;
}

Status ReplaceFile(const std::string& source, const std::string& target) {
  return rename(source.c_str(), target.c_str()) == 0 ? Status{} : Status::FromErrno();
}

Status CopyFile(const std::string& source, const std::string& target) {
  Fd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return Status::FromErrno();
  struct stat st {};
  if (fstat(in.Get(), &st) != 0) return Status::FromErrno();
  if (S_ISDIR(st.st_mode)) return Status{EISDIR};
  Fd out(open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777));
  if (!out.Valid()) return Status::FromErrno();
  std::string buffer(1 << 16, '\0');
  for (;;) {
    ssize_t n = read(in.Get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::FromErrno();
    }
    if (n == 0) break;
    if (Status s = WriteAll(out.Get(), std::string_view(buffer.data(), static_cast<size_t>(n))); !s) {
      return s;
    }
  }
  return out.Close();
}

Status RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 ? Status{} : Status::FromErrno();
}

Status RemoveDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0 ? Status{} : Status::FromErrno();
}

std::string ErrorText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

std::string ParentPath(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace file
