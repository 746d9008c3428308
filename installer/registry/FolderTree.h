#pragma once

// Folder trees, walked and deleted without ever following a symbolic link:
// every step works from an opened folder (openat, fstatat, unlinkat with
// O_NOFOLLOW and AT_SYMLINK_NOFOLLOW), so an entry replaced by a link while
// the walk runs is removed as a link and nothing outside the tree is touched.
// The uninstaller deletes as root in trees whose leaves students may write
// in; this is what keeps that safe.

#include <functional>
#include <string>

#include "installer/registry/IDeleteFileNotify.h"
#include "platform/text/CString.h"

// A folder opened for walking: its parent folder and the folder itself, the
// last part of the path opened without following a link. Not copyable; the
// handles close with the object.
class OpenedFolder {
 public:
  // Opens `path` (one trailing '/' ignored). IsOpen() is false for an empty
  // path, a missing one, a link or anything but a folder.
  explicit OpenedFolder(CString path);
  ~OpenedFolder();
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  // The handle of the folder itself; -1 when not open.
  int Fd() const { return m_fd; }
  const std::string& Path() const { return m_path; }

  // One entry below the folder, as VisitTree shows it.
  struct Entry {
    int parentFd;          // the opened folder the entry lies in
    std::string name;      // its name there
    std::string relative;  // its path below the opened folder
    bool isFolder;         // a folder (never a link to one)
  };
  // Visits every entry below the folder, each folder before its contents;
  // `visit` returns false to leave a folder's contents out.
  void VisitTree(const std::function<bool(const Entry&)>& visit) const;

  // Adds to `counter` every entry below the folder that DeleteTree deletes
  // one by one: files, links and other non-folders, at any depth.
  void CountFiles(int& counter) const;
  // Deletes everything below the folder, depth-first in the order the folder
  // listing gives, telling `notify` (when given; borrowed for the call) of
  // every entry deleted, then the folder itself. Entries that cannot be
  // deleted stay, with the folders on their way. True when the folder is gone.
  bool DeleteTree(IDeleteFileNotify* notify);

 private:
  std::string m_path;
  std::string m_name;
  int m_parentFd = -1;
  int m_fd = -1;
};

// Deletes the folder `path` with everything in it (OpenedFolder::DeleteTree).
// False for an empty path, a missing one, a link or no folder, and when the
// folder could not be removed whole.
bool DeleteFolderTree(CString path, IDeleteFileNotify* notify);
