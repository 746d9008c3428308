#include "platform/file/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/file/FileDescriptor.h"
#include "platform/file/FolderBeneath.h"

namespace file {
namespace {

constexpr mode_t kOthersMask = 077;
constexpr mode_t kOthersWrite = 022;

// Others can swap an entry of a folder they may write to, unless the folder
// is sticky (then only the entry's owner can rename or remove it).
bool EntriesStayPut(const struct stat& parent) {
  return (parent.st_mode & kOthersWrite) == 0 || (parent.st_mode & S_ISVTX) != 0;
}

Status CheckParent(const std::string& path) {
  std::string parent = ParentPath(path);
  if (parent.empty()) parent = "/";
  struct stat st {};
  if (stat(parent.c_str(), &st) != 0) return Status::FromErrno();
  return EntriesStayPut(st) ? Status{} : Status{EPERM};
}

// A folder that may be closed to listing (mode 1733) opened for looking
// entries up in it only, not through a link at its last part.
Status OpenForLookUp(const std::string& path, FileDescriptor& handle) {
  FileDescriptor opened(open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.Valid()) return Status::FromErrno();
  handle = std::move(opened);
  return {};
}

// The top folder of UseOwnFolderIn, made with its parents when missing; the
// mode is set on the folder we made, through its handle, whatever the umask.
Status OpenSharedTop(const std::string& top, unsigned topMode, FileDescriptor& handle) {
  if (Status opened = OpenForLookUp(top, handle); opened || opened.error != ENOENT) return opened;
  std::string parent = ParentPath(top);
  if (!parent.empty()) {
    if (Status made = CreateDirectoryTree(parent); !made) return made;
  }
  if (mkdir(top.c_str(), 0700) == 0) {
    FileDescriptor made;
    if (Status opened = OpenFolder(top, made); !opened) return opened;
    if (fchmod(made.Get(), static_cast<mode_t>(topMode)) != 0) return Status::FromErrno();
  } else if (errno != EEXIST) {
    return Status::FromErrno();
  }
  return OpenForLookUp(top, handle);
}

// Root's or ours, and nobody else can swap the entries inside.
bool IsTrustedTop(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == 0 || st.st_uid == geteuid()) && EntriesStayPut(st);
}

// Opens the entry `name` of `top` when it is a folder of ours that nobody
// else may write, narrowed to 0700.
bool OpenOwnEntry(int top, const std::string& name, FileDescriptor& handle) {
  FileDescriptor fd(openat(top, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd.Valid() || fstat(fd.Get(), &st) != 0 || st.st_uid != geteuid() || (st.st_mode & kOthersWrite) != 0) {
    return false;
  }
  if ((st.st_mode & 07777) != 0700 && fchmod(fd.Get(), 0700) != 0) return false;
  handle = std::move(fd);
  return true;
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

Status UseOwnFolderIn(const std::string& top, const std::string& name, unsigned topMode, std::string& folder,
                      FileDescriptor& handle) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return Status{EINVAL};
  FileDescriptor topFd;
  if (Status opened = OpenSharedTop(top, topMode, topFd); !opened) return opened;
  if (!IsTrustedTop(topFd.Get())) return Status{EPERM};
  if (mkdirat(topFd.Get(), name.c_str(), 0700) != 0 && errno != EEXIST) return Status::FromErrno();
  if (OpenOwnEntry(topFd.Get(), name, handle)) {
    folder = top + "/" + name;
    return {};
  }
  // Someone else holds the name: a fresh one that nobody can guess.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string fresh = name + "." + RandomSuffix();
    if (mkdirat(topFd.Get(), fresh.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return Status::FromErrno();
    }
    if (!OpenOwnEntry(topFd.Get(), fresh, handle)) return Status{EPERM};
    folder = top + "/" + fresh;
    return {};
  }
  return Status{EEXIST};
}

Status CheckPrivateFolder(const std::string& path) {
  struct stat st {};
  if (path.empty()) return Status{EINVAL};
  if (lstat(path.c_str(), &st) != 0) return Status::FromErrno();
  if (!S_ISDIR(st.st_mode)) return Status{ENOTDIR};
  if (st.st_uid != geteuid() || (st.st_mode & kOthersMask) != 0) return Status{EPERM};
  return CheckParent(path);
}

Status MakePrivateWorkFolder(const std::string& parent, const std::string& prefix, std::string& folder) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return Status::FromErrno();
  std::string made(buffer.data());
  if (Status checked = CheckPrivateFolder(made); !checked) {
    rmdir(made.c_str());
    return checked;
  }
  folder = made;
  return {};
}

Status UsePrivateWorkFolder(const std::string& parent, const std::string& name, std::string& folder) {
  std::string path = parent + "/" + name;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Status::FromErrno();
  // Narrow our own folder (an older run may have left it readable by
  // others) through a descriptor that cannot have followed a link.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  bool ours = fd.Valid() && fstat(fd.Get(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & kOthersWrite) == 0;
  if (ours && (st.st_mode & kOthersMask) != 0) ours = fchmod(fd.Get(), 0700) == 0;
  if (ours && CheckPrivateFolder(path)) {
    folder = path;
    return {};
  }
  return MakePrivateWorkFolder(parent, name + ".", folder);
}

Status CreateNewFile(const std::string& path, unsigned mode, int& fd) {
  int opened = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  if (opened < 0) return Status::FromErrno();
  fd = opened;
  return {};
}

Status CopyToNewFile(const std::string& source, const std::string& target, unsigned mode) {
  FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return Status::FromErrno();
  struct stat st {};
  if (fstat(in.Get(), &st) != 0) return Status::FromErrno();
  if (S_ISDIR(st.st_mode)) return Status{EISDIR};
  if (unlink(target.c_str()) != 0 && errno != ENOENT) return Status::FromErrno();
  int raw = -1;
  if (Status created = CreateNewFile(target, 0600, raw); !created) return created;
  FileDescriptor out(raw);
  Status status = CopyContent(in.Get(), out.Get());
  if (status && fchmod(out.Get(), static_cast<mode_t>(mode)) != 0) status = Status::FromErrno();
  if (status && fsync(out.Get()) != 0) status = Status::FromErrno();
  Status closed = out.Close();
  if (status) status = closed;
  if (!status) unlink(target.c_str());
  return status;
}

}  // namespace file
