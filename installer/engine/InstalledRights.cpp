/*
 * Walks the installed tree from its opened root, root folder first, setting owner and mode on
 * every folder and regular file without following links. Student data folders get
 * kStudentDataFolderMode, and their contents are left alone.
 */
#include "installer/engine/InstalledRights.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/util/StudentDataFolders.h"
#include "installer/registry/FolderTree.h"

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kFileMode = 0644;

// Sets owner and mode through a handle of the entry itself: a link, a
// device or a pipe is left as it is.
void SetRights(int fd, bool folder, const std::string& relative) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))) return;
  if (geteuid() == 0) fchown(fd, 0, 0);
  mode_t mode = kFileMode;
  if (folder) {
    mode = IsStudentDataFolder(relative) ? kStudentDataFolderMode : kFolderMode;
  } else if (st.st_mode & 0111) {
    mode = kProgramMode;
  }
  fchmod(fd, mode);
}

void SetRightsAt(int parentFd, const std::string& name, bool folder, const std::string& relative) {
  // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps the open of a pipe from waiting
  // for a writer. SetRights then skips anything that is not a folder or a regular file.
  int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
  int fd = openat(parentFd, name.c_str(), flags);
  if (fd < 0) return;
  SetRights(fd, folder, relative);
  close(fd);
}

}  // namespace

bool ApplyInstalledRights(const CString& installFolder) {
  OpenedFolder tree(installFolder);
  if (!tree.IsOpen()) return false;
  SetRights(tree.Fd(), true, std::string());
  tree.VisitTree([](const OpenedFolder::Entry& entry) {
    SetRightsAt(entry.parentFd, entry.name, entry.isFolder, entry.relative);
    return !(entry.isFolder && IsStudentDataFolder(entry.relative));
  });
  return true;
}
