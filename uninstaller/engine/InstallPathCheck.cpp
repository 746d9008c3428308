/*
 * Decides whether an opened install folder is the recorded installation. The checks run through
 * the folder's descriptor: its owner and mode first, then the Uninstall program and the marker,
 * both opened relative to it without following links, and finally the marker's text, read up to 64
 * KiB and matched by IsInstallMarkerFor against the path minus one trailing '/'.
 */
#include "uninstaller/engine/InstallPathCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "installer/registry/InstallMarker.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"

namespace {

bool IsOwnedAndGuarded(const struct stat& st) {
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A regular file of the folder's owner, opened without following a link;
// -1 otherwise.
int OpenOwnedFile(int folderFd, const std::string& name, uid_t owner) {
  // O_NONBLOCK keeps the open from waiting on a FIFO placed under the name; the fstat below then
  // rejects it as not a regular file.
  int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ReadSmallFile(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
    // The size is checked after each 4 KiB chunk, so a marker over 64 KiB fails once that chunk
    // has been appended.
    if (text.size() > 64 * 1024) return false;
  }
}

}  // namespace

bool IsPlainAbsolutePath(const CString& installPath) {
  CString rest = installPath;
  // Example: "/opt/app/" is cut to "/opt/app" and yields parts "opt" and "app"; "/opt//app" fails
  // on the empty part, and "/" stays one unit long and fails the length check.
  if (rest.GetLength() > 1 && rest[rest.GetLength() - 1] == u'/') rest = rest.Left(rest.GetLength() - 1);
  if (rest.GetLength() < 2 || rest[0] != u'/') return false;
  int start = 1;
  while (start <= rest.GetLength()) {
    int slash = rest.Find(u'/', start);
    if (slash < 0) slash = rest.GetLength();
    CString part = rest.Mid(start, slash - start);
    if (part.IsEmpty() || part == u"." || part == u"..") return false;
    start = slash + 1;
  }
  return true;
}

bool IsRecordedInstallation(const OpenedFolder& folder, const CString& installPath, const CString& projectName) {
  if (!IsPlainAbsolutePath(installPath) || !folder.IsOpen() || projectName.IsEmpty()) return false;
  struct stat st {};
  if (fstat(folder.Fd(), &st) != 0 || !IsOwnedAndGuarded(st)) return false;

  int program = OpenOwnedFile(folder.Fd(), "Uninstall" + text::Utf8FromUtf16(kExeSuffix), st.st_uid);
  if (program < 0) return false;
  close(program);

  int marker = OpenOwnedFile(folder.Fd(), kInstallMarkerName, st.st_uid);
  if (marker < 0) return false;
  std::string text;
  bool read = ReadSmallFile(marker, text);
  close(marker);
  CString recorded = installPath;
  if (recorded.GetLength() > 1 && recorded[recorded.GetLength() - 1] == u'/')
    recorded = recorded.Left(recorded.GetLength() - 1);
  return read && IsInstallMarkerFor(text, recorded, projectName);
}
