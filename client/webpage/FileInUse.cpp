/*
 * Scans /proc for a process whose open descriptors resolve to the same device and inode as the
 * given regular file. IsNumber filters both the process entries and the descriptor entries. A
 * process whose fd folder cannot be opened counts as not holding the file.
 */
#include "client/webpage/FileInUse.h"

#include "platform/text/TextCodec.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <string>

namespace {

// Empty names are rejected, and any non-digit character, as in ".", ".." or "self", rejects the
// name.
bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  }
  return true;
}

// True when one of the process's descriptors names the file (device and
// inode compared, so any path to it counts).
bool ProcessHoldsFile(const std::string& pid, const struct stat& wanted) {
  const std::string fdFolder = "/proc/" + pid + "/fd";
  DIR* folder = opendir(fdFolder.c_str());
  if (folder == nullptr) return false;
  bool holds = false;
  while (dirent* entry = readdir(folder)) {
    if (!IsNumber(entry->d_name)) continue;
    struct stat target {};
    if (stat((fdFolder + "/" + entry->d_name).c_str(), &target) == 0 && target.st_dev == wanted.st_dev &&
        target.st_ino == wanted.st_ino) {
      holds = true;
      break;
    }
  }
  closedir(folder);
  return holds;
}

}  // namespace

bool IsFileOpenByAnyProcess(const CString& path) {
  struct stat wanted {};
  // Directories and other non-regular files are reported as not open.
  if (stat(text::Utf8FromCString(path).c_str(), &wanted) != 0 || !S_ISREG(wanted.st_mode)) return false;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool open = false;
  while (dirent* entry = readdir(proc)) {
    if (IsNumber(entry->d_name) && ProcessHoldsFile(entry->d_name, wanted)) {
      open = true;
      break;
    }
  }
  closedir(proc);
  return open;
}
