/*
 * Walks and deletes folder trees through opened folder handles. OpenedFolder holds the handles of
 * a folder and its parent. VisitBelow and DeleteBelow recurse through sub-folders opened one level
 * at a time. DeleteTree removes the top folder by name only after checking that it is still the
 * folder that was walked.
 */
#include "installer/registry/FolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/text/TextCodec.h"

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names in an opened folder, read to the end before any of them is
// touched.
std::vector<std::string> ListNames(int folderFd) {
  std::vector<std::string> names;
  // The folder is reopened as '.' because closedir closes the handle that fdopendir took, and the
  // caller's handle must stay open.
  int listFd = openat(folderFd, ".", kOpenFolder);
  if (listFd < 0) return names;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return names;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool IsFolderAt(int folderFd, const std::string& name) {
  struct stat st {};
  return fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// A sub-folder opened without following a link; -1 when `name` is not a
// folder (any more).
int OpenSubFolder(int folderFd, const std::string& name) {
  // The check skips links without opening them. O_NOFOLLOW in kOpenFolder still makes the open
  // fail if the name turns into a link between the check and the open.
  return IsFolderAt(folderFd, name) ? openat(folderFd, name.c_str(), kOpenFolder) : -1;
}

void VisitBelow(int folderFd, const std::string& relative,
                const std::function<bool(const OpenedFolder::Entry&)>& visit) {
  for (const std::string& name : ListNames(folderFd)) {
    const std::string entryRelative = relative.empty() ? name : relative + "/" + name;
    int sub = OpenSubFolder(folderFd, name);
    // The visitor sees each entry before its contents, and a folder's handle is kept open only
    // while its contents are walked.
    bool descend = visit(OpenedFolder::Entry{folderFd, name, entryRelative, sub >= 0});
    if (sub < 0) continue;
    if (descend) VisitBelow(sub, entryRelative, visit);
    close(sub);
  }
}

void DeleteBelow(int folderFd, const std::string& path, IDeleteFileNotify* notify) {
  for (const std::string& name : ListNames(folderFd)) {
    const std::string entryPath = path + "/" + name;
    int sub = OpenSubFolder(folderFd, name);
    if (sub >= 0) {
      DeleteBelow(sub, entryPath, notify);
      close(sub);
      // Removing a sub-folder fails when anything in it stayed, which leaves the folders on the
      // way to that entry.
      unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
      continue;
    }
    // Not a folder, or no longer one: a link is removed as the link.
    if (unlinkat(folderFd, name.c_str(), 0) == 0 && notify != nullptr) {
      notify->OnFileDeleted(text::CStringFromUtf8(entryPath));
    }
  }
}

}  // namespace

OpenedFolder::OpenedFolder(CString path) {
  // For example, '/opt/X/' becomes '/opt/X', opened as 'X' in '/opt'. 'X' alone is opened in '.',
  // and '/' is left with an empty name and never opened.
  if (path.GetLength() > 1 && path[path.GetLength() - 1] == u'/') path = path.Left(path.GetLength() - 1);
  m_path = text::Utf8FromCString(path);
  if (m_path.empty()) return;
  std::size_t slash = m_path.rfind('/');
  std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_path.substr(0, slash));
  m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
  if (m_name.empty() || m_name == "." || m_name == "..") return;
  m_parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_parentFd < 0) return;
  m_fd = openat(m_parentFd, m_name.c_str(), kOpenFolder);
}

OpenedFolder::~OpenedFolder() {
  if (m_fd >= 0) close(m_fd);
  if (m_parentFd >= 0) close(m_parentFd);
}

void OpenedFolder::VisitTree(const std::function<bool(const Entry&)>& visit) const {
  if (IsOpen()) VisitBelow(m_fd, std::string(), visit);
}

void OpenedFolder::CountFiles(int& counter) const {
  VisitTree([&counter](const Entry& entry) {
    if (!entry.isFolder) ++counter;
    return true;
  });
}

bool OpenedFolder::DeleteTree(IDeleteFileNotify* notify) {
  if (!IsOpen()) return false;
  DeleteBelow(m_fd, m_path, notify);
  // Removes the folder only when the name still stands for the one walked.
  struct stat opened {};
  struct stat named {};
  // Matching device and inode show that the name still refers to the folder that was emptied, not
  // one put there in the meantime.
  if (fstat(m_fd, &opened) != 0 || fstatat(m_parentFd, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    return false;
  }
  return unlinkat(m_parentFd, m_name.c_str(), AT_REMOVEDIR) == 0;
}

bool DeleteFolderTree(CString path, IDeleteFileNotify* notify) { return OpenedFolder(path).DeleteTree(notify); }
