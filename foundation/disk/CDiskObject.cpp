/*
 * Wraps platform file calls and POSIX calls behind CString paths, converting each path to UTF-8
 * where it is used. The operations that change or list the disk start with BeginOperation, which
 * clears the last error and refuses an empty path. Their failures go through SetSystemError, which
 * stores the system's error text followed by the path. Feedback writes progress paths and error
 * texts into the feedback window when one is set. QualifyPath and QualifyDirectory rewrite only
 * the text, reading the current folder with getcwd; EmptyTree and EnumFolders recurse on UTF-8
 * strings.
 */
#include "foundation/disk/CDiskObject.h"

#include "foundation/disk/PathParts.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/FileDescriptor.h"
#include "platform/file/FileSystem.h"
#include "platform/window/Window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string Utf8(const CString& text) { return Utf8FromWString(text.Str()); }
CString Text(const std::string& utf8) { return CString(WStringFromUtf8(utf8)); }

// The current folder, without changing anything.
CString CurrentFolder() {
  char buffer[4096];
  // A current folder longer than the buffer makes getcwd fail and gives an empty text.
  return getcwd(buffer, sizeof buffer) ? Text(buffer) : CString();
}

// Drops the last folder of `folder` ("/a/b" -> "/a"; "/" stays "/").
CString ParentFolder(const CString& folder) {
  int slash = folder.ReverseFind(u'/');
  // A slash at index 0, or none at all, gives "/", so "/a" and "a" both give "/".
  return slash <= 0 ? CString(u"/") : folder.Left(slash);
}

CString Joined(const CString& folder, const CString& rest) {
  // "/" and "a" give "/a", "/home" and "a" give "/home/a", and an empty folder gives "/a".
  return folder.GetLength() > 0 && folder[folder.GetLength() - 1] == u'/' ? folder + rest : folder + u"/" + rest;
}

}  // namespace

bool CDiskObject::FileExists(const CString& path) { return file::IsFile(Utf8(path)); }

bool CDiskObject::DirectoryExists(const CString& path) { return !path.IsEmpty() && file::IsDirectory(Utf8(path)); }

bool CDiskObject::CreateDirectory(const CString& path) {
  if (!BeginOperation(path)) return false;
  if (DirectoryExists(path)) return true;
  Feedback(path);
  file::Status status = file::CreateDirectoryTree(Utf8(path));
  if (!status) SetSystemError(status.error, path);
  return status.Ok();
}

bool CDiskObject::EmptyDirectory(const CString& path) {
  if (!BeginOperation(path)) return false;
  file::FileStatus status;
  // A status that cannot be read gives false with the error text left empty.
  if (!file::GetLinkStatus(Utf8(path), status)) return false;
  if (status.kind == file::EntryKind::Symlink) {
    // A link to a folder goes itself; what it points to stays.
    file::Status removed = file::RemoveFile(Utf8(path));
    if (!removed) SetSystemError(removed.error, path);
    return removed.Ok();
  }
  return EmptyTree(Utf8(path));
}

bool CDiskObject::EmptyTree(const std::string& folder) {
  std::vector<file::DirEntry> entries;
  file::ListDirectory(folder, entries);
  for (const file::DirEntry& entry : entries) {
    std::string child = folder + "/" + entry.name;
    if (entry.kind == file::EntryKind::Directory) {
      // This result is not needed: a sub-folder that kept entries makes this folder's removal
      // below fail, and that failure is what the caller sees.
      EmptyTree(child);
    } else if (file::Status s = file::RemoveFile(child); !s) {
      SetSystemError(s.error, Text(child));  // skipped; the folder stays
    }
  }
  file::Status removed = file::RemoveDirectory(folder);
  if (!removed) SetSystemError(removed.error, Text(folder));
  return removed.Ok();
}

bool CDiskObject::EnumFilesInDirectory(const CString& path, std::vector<CString>& folders) {
  if (!BeginOperation(path)) return false;
  CString folder = path;
  QualifyDirectory(folder);
  return EnumFolders(Utf8(folder), folders);
}

bool CDiskObject::EnumFolders(const std::string& folder, std::vector<CString>& folders) {
  std::vector<file::DirEntry> entries;
  if (file::Status s = file::ListDirectory(folder, entries); !s) {
    SetSystemError(s.error, Text(folder + "*"));
    return false;
  }
  for (const file::DirEntry& entry : entries) {
    if (entry.kind != file::EntryKind::Directory) continue;
    Feedback(Text(entry.name));
    // "/d/" and "x" give "/d/x/", which is pushed before the folders inside it are listed.
    std::string child = folder + entry.name + "/";
    folders.push_back(Text(child));
    // The first folder that cannot be listed stops the walk; folders found before it stay in the
    // vector.
    if (!EnumFolders(child, folders)) return false;
  }
  return true;
}

bool CDiskObject::RemoveFile(const CString& path) {
  if (!BeginOperation(path)) return false;
  CString qualified = path;
  QualifyPath(qualified);
  file::Status status = file::RemoveFile(Utf8(qualified));
  if (!status) SetSystemError(status.error, qualified);
  return status.Ok();
}

int CDiskObject::CreateFile(const CString& path) {
  if (!BeginOperation(path)) return -1;
  CString qualified = path;
  QualifyPath(qualified);
  CString folder = GetFolderPart(qualified);
  // A file right under "/" has an empty folder part and needs no folder created.
  if (!folder.IsEmpty() && !CreateDirectory(folder)) return -1;
  Feedback(qualified);
  // O_CREAT without O_TRUNC keeps an existing file's bytes; the 0666 mode is reduced by the
  // process umask.
  int fd = open(Utf8(qualified).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) SetSystemError(errno, qualified);
  return fd;
}

bool CDiskObject::QualifyDirectory(CString& path) {
  path.Replace(u'\\', u'/');
  if (path.IsEmpty() || path[path.GetLength() - 1] != u'/') path += u'/';
  if (path.Left(2) == u"//") return true;
  return QualifyPath(path);
}

bool CDiskObject::QualifyPath(CString& path) {
  path.Replace(u'\\', u'/');
  if (path.Left(1) != u"/") {
    CString base = CurrentFolder();
    CString rest = path;
    // Only leading "./" and "../" are consumed: with current folder "/home/u", "./../x/y" gives
    // "/home/x/y", while a "../" later in the path stays as text.
    for (;;) {
      if (rest.Left(2) == u"./") {
        rest = rest.Mid(2);
      } else if (rest.Left(3) == u"../") {
        base = ParentFolder(base);
        rest = rest.Mid(3);
      } else {
        break;
      }
    }
    path = Joined(base, rest);
  }
  CString folder = GetFolderPart(path);
  CString name = GetFileNamePart(path);
  // The check runs on the final text, so a ':' in the current folder also gives false.
  return folder.FindOneOf(u":*?") < 0 && name.FindOneOf(u":*?") < 0;
}

bool CDiskObject::BeginOperation(const CString& path) {
  m_errorText.Empty();
  if (!path.IsEmpty()) return true;
  SetInternalError();
  return false;
}

void CDiskObject::SetInternalError() {
  m_errorText = u"CDiskObject internal error - check call parameters";
  Feedback(m_errorText);
}

void CDiskObject::SetSystemError(int error, const CString& path) {
  CString message = Text(file::ErrorText(error));
  message.Trim();
  m_errorText = message + u" " + path;
  Feedback(m_errorText);
}

void CDiskObject::Feedback(const CString& text) {
  // A default-constructed object has neither and writes no feedback.
  if (m_feedbackWindow && m_setWindowText) m_setWindowText(m_feedbackWindow, text);
}

bool ReadFileToString(int handle, std::string& out, int& size) {
  struct stat st {};
  size = 0;
  out.clear();
  // A negative handle or a failed fstat leaves `out` empty and `size` 0.
  if (handle < 0 || fstat(handle, &st) != 0) return false;
  bool read = file::ReadToEnd(handle, out).Ok();
  size = static_cast<int>(out.size());
  // A regular file must give all its bytes; /proc and /sys files and pipes
  // report no usable size and give what they hold.
  return read && (!S_ISREG(st.st_mode) || out.size() == static_cast<std::size_t>(st.st_size));
}
