/*
 * Implements the POSIX file layer: each operation calls the system directly and turns errno into a
 * Status, and FileDescriptor owns each descriptor so early returns close it. WriteFileAtomically
 * pairs a TemporarySiblingPath name with ReplaceFile, and IsTemporarySiblingName recognises what
 * that pair leaves behind.
 */
#include "platform/file/FileSystem.h"

#include "platform/file/FileDescriptor.h"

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

// writable comes from access(2), which checks the real user; modifiedTime keeps whole seconds
// only.
void Fill(const struct stat& st, const std::string& path, FileStatus& status) {
  status.kind = KindOf(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.modifiedTime = st.st_mtim.tv_sec;
  status.writable = access(path.c_str(), W_OK) == 0;
}

}  // namespace

// errno 0 becomes EIO so that a failed call never yields a Status that reads as success.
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

namespace {

// Makes every prefix of `path` that ends before a '/', then the whole path,
// with `make` (which accepts an existing folder).
template <typename MakeFolder>
Status CreateTree(const std::string& path, MakeFolder make) {
  if (path.empty()) return Status{EINVAL};
  if (IsDirectory(path)) return {};
  // The search starts at index 1 so an absolute path makes no empty prefix: "/a/b" makes "/a" then
  // "/a/b", and "a/b/c" makes "a", "a/b", "a/b/c".
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    if (Status made = make(path.substr(0, pos)); !made) return made;
  }
  if (Status made = make(path); !made) return made;
  // make accepts EEXIST, so a file already at the path is caught here as ENOTDIR.
  return IsDirectory(path) ? Status{} : Status{ENOTDIR};
}

}  // namespace

Status CreateDirectoryTree(const std::string& path) {
  return CreateTree(path, [](const std::string& folder) {
    return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST ? Status{} : Status::FromErrno();
  });
}

Status CreateDirectoryTree(const std::string& path, unsigned mode) {
  return CreateTree(path, [mode](const std::string& folder) {
    // A new folder starts as 0700 and is widened by fchmod, which ignores the umask; an existing
    // folder returns at once with its mode untouched.
    if (mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST ? Status{} : Status::FromErrno();
    // O_NOFOLLOW keeps fchmod from reaching through a link put in the new folder's place.
    FileDescriptor made(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!made.Valid() || fchmod(made.Get(), static_cast<mode_t>(mode)) != 0) return Status::FromErrno();
    return Status{};
  });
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
  // readdir returns null both at the end and on failure; only errno, cleared before each call,
  // tells them apart.
  errno = 0;
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    DirEntry entry;
    entry.name = d->d_name;
    struct stat st {};
    // If fstatat fails the entry keeps kind Other; closedir below also closes fd, which fdopendir
    // took over.
    if (fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) entry.kind = KindOf(st.st_mode);
    entries.push_back(std::move(entry));
    errno = 0;
  }
  Status s = errno != 0 ? Status::FromErrno() : Status{};
  closedir(dir);
  return s;
}

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  FileDescriptor fd;
  if (Status opened = OpenFileForReading(path, fd); !opened) return opened;
  std::string data;
  // Reading into a local string leaves bytes as it was when the open or the read fails.
  if (Status read = ReadToEnd(fd.Get(), data); !read) return read;
  bytes = std::move(data);
  return {};
}

Status ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string text;
  if (Status read = ReadWholeFile(path, text); !read) return read;
  // Lines are appended to what the vector already holds; "a\nb" gives "a" and "b", "a\n" only "a",
  // an empty file nothing, and a '\r' stays in its line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return {};
}

Status WriteWholeFile(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.Valid()) return Status::FromErrno();
  if (Status s = WriteAll(fd.Get(), bytes); !s) return s;
  return fd.Close();
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  std::string temp = TemporarySiblingPath(path);
  // O_EXCL makes a name already in use fail rather than reuse that file.
  FileDescriptor fd(
      open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
  if (!fd.Valid()) return Status::FromErrno();
  Status s = WriteAll(fd.Get(), bytes);
  // fsync before the rename, so the new name never points at data not yet on disk.
  if (s && fsync(fd.Get()) != 0) s = Status::FromErrno();
  Status closed = fd.Close();
  if (s) s = closed;
  if (s) s = ReplaceFile(temp, path);
  if (!s) unlink(temp.c_str());
  return s;
}

std::string TemporarySiblingPath(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[32];
  // %016llx gives exactly 16 lowercase hex digits, the shape IsTemporarySiblingName checks; each
  // thread seeds its engine once.
  std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
  return path + suffix;
}

bool IsTemporarySiblingName(std::string_view name) {
  constexpr std::string_view kMark = ".tmp";
  constexpr std::size_t kDigits = 16;
  // The name must exceed 20 characters, so ".tmp" and 16 digits with nothing before them are
  // rejected; uppercase digits fail below.
  if (name.size() <= kMark.size() + kDigits) return false;
  const std::string_view tail = name.substr(name.size() - kMark.size() - kDigits);
  if (!tail.starts_with(kMark)) return false;
  for (char c : tail.substr(kMark.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Status ReplaceFile(const std::string& source, const std::string& target) {
  return rename(source.c_str(), target.c_str()) == 0 ? Status{} : Status::FromErrno();
}

Status CopyFile(const std::string& source, const std::string& target) {
  FileDescriptor in;
  if (Status opened = OpenFileForReading(source, in); !opened) return opened;
  struct stat st {};
  if (fstat(in.Get(), &st) != 0) return Status::FromErrno();
  // A new file takes the source's permission bits less the umask; an existing target keeps its own
  // mode, since open uses the mode only when it creates.
  FileDescriptor out(open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 0777));
  if (!out.Valid()) return Status::FromErrno();
  if (Status copied = CopyContent(in.Get(), out.Get()); !copied) return copied;
  return out.Close();
}

Status RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? Status{} : Status::FromErrno(); }

Status RemoveDirectory(const std::string& path) { return rmdir(path.c_str()) == 0 ? Status{} : Status::FromErrno(); }

std::string ErrorText(int error) {
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

std::string ParentPath(const std::string& path) {
  size_t slash = path.rfind('/');
  // "a/b/c" gives "a/b"; "name" gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace file
