#include "installer/engine/InstalledRights.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "installer/registry/FolderTree.h"

namespace {

constexpr const char* kWritableFolders[] = {"Audio", "Down", "examdata", "NetImg", "Log", "Html/student/data"};
// The settings the client rewrites and the device test's recording.
constexpr const char* kWritableFiles[] = {"ProxyConfigInfo.json", "ConfigInfo.json", "my.wav"};
// Of those, the ones the payload does not carry.
constexpr const char* kMadeWhenMissing[] = {"ConfigInfo.json", "my.wav"};

constexpr mode_t kSharedFolderMode = S_ISVTX | 0777;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kWritableFileMode = 0666;

bool IsListed(const std::string& relative, const char* const* begin, const char* const* end) {
  for (auto it = begin; it != end; ++it) {
    if (relative == *it) return true;
  }
  return false;
}

bool IsWritableFolder(const std::string& relative) {
  return IsListed(relative, std::begin(kWritableFolders), std::end(kWritableFolders));
}

bool IsWritableFile(const std::string& relative) {
  return IsListed(relative, std::begin(kWritableFiles), std::end(kWritableFiles));
}

// Sets owner and mode through a handle of the entry itself: a link, a
// device or a pipe is left as it is.
void SetRights(int fd, bool folder, const std::string& relative) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) return;
  if (geteuid() == 0) fchown(fd, 0, 0);
  mode_t mode = kFileMode;
  if (folder) {
    mode = IsWritableFolder(relative) ? kSharedFolderMode : kFolderMode;
  } else if (IsWritableFile(relative)) {
    mode = kWritableFileMode;
  } else if (st.st_mode & 0111) {
    mode = kProgramMode;
  }
  fchmod(fd, mode);
}

void SetRightsAt(int parentFd, const std::string& name, bool folder, const std::string& relative) {
  int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
  int fd = openat(parentFd, name.c_str(), flags);
  if (fd < 0) return;
  SetRights(fd, folder, relative);
  close(fd);
}

void MakeMissingWritableFiles(int installFd) {
  for (const char* name : kMadeWhenMissing) {
    int fd = openat(installFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kWritableFileMode);
    if (fd >= 0) close(fd);
  }
}

}  // namespace

bool ApplyInstalledRights(const CString& installFolder) {
  OpenedFolder tree(installFolder);
  if (!tree.IsOpen()) return false;
  MakeMissingWritableFiles(tree.Fd());
  SetRights(tree.Fd(), true, std::string());
  tree.VisitTree([](const OpenedFolder::Entry& entry) {
    SetRightsAt(entry.parentFd, entry.name, entry.isFolder, entry.relative);
    return !(entry.isFolder && IsWritableFolder(entry.relative));
  });
  return true;
}
