#include "platform/file/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/file/FileDescriptor.h"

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

}  // namespace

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
