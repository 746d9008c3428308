/*
 * Opens folders without following any link. OpenFolder opens a single path. OpenFolderBeneath
 * walks a relative path from a duplicate of an open folder, opening each part with openat relative
 * to the descriptor of the part before it, and can create parts that are missing. Flush wraps
 * fsync.
 */
#include "platform/file/FolderBeneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace file {
namespace {

// O_NOFOLLOW makes the open fail when the last part is a link, and O_DIRECTORY makes it fail with
// ENOTDIR on anything but a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

Status OpenFolder(const std::string& path, FileDescriptor& folder) {
  FileDescriptor opened(open(path.c_str(), kFolderFlags));
  if (!opened.Valid()) return Status::FromErrno();
  folder = std::move(opened);
  return {};
}

Status OpenFolderBeneath(int base, const std::string& relative, bool create, unsigned mode, FileDescriptor& folder) {
  if (!relative.empty() && relative[0] == '/') return Status{EINVAL};
  // The walk uses a close-on-exec duplicate so `base` itself stays open and unmoved; with an empty
  // `relative` the loop never runs and the caller gets this duplicate.
  FileDescriptor current(fcntl(base, F_DUPFD_CLOEXEC, 0));
  if (!current.Valid()) return Status::FromErrno();
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    // Refusing ".." keeps the walk below `base`. An empty part comes from a doubled slash such as
    // "a//b", while a single trailing slash just ends the loop.
    if (part.empty() || part == "." || part == "..") return Status{EINVAL};
    FileDescriptor next(openat(current.Get(), part.c_str(), kFolderFlags));
    if (!next.Valid() && errno == ENOENT && create) {
      bool made = mkdirat(current.Get(), part.c_str(), 0700) == 0;
      // EEXIST means the folder appeared between openat and mkdirat, so it is opened again rather
      // than treated as a failure.
      if (!made && errno != EEXIST) return Status::FromErrno();
      next = FileDescriptor(openat(current.Get(), part.c_str(), kFolderFlags));
      // The mode is set on the opened folder, exactly, whatever the umask.
      if (made && next.Valid() && fchmod(next.Get(), static_cast<mode_t>(mode)) != 0) return Status::FromErrno();
    }
    if (!next.Valid()) return Status::FromErrno();
    current = std::move(next);
    // Adding one skips the slash; after the last part `end` equals the size, so `start` passes it
    // and the loop ends.
    start = end + 1;
  }
  folder = std::move(current);
  return {};
}

Status Flush(int fd) { return fsync(fd) == 0 ? Status{} : Status::FromErrno(); }

}  // namespace file
