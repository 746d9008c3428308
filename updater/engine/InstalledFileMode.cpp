/*
 * Chooses the permission bits for an updated file: a regular file already at the name keeps its
 * mode, otherwise the new content's first bytes decide.
 */
#include "updater/engine/InstalledFileMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr unsigned kProgramMode = 0755;
constexpr unsigned kDataMode = 0644;

}  // namespace

unsigned ModeForNewFile(int content) {
  char start[4] = {};
  // pread at offset 0 leaves the descriptor's file position unchanged; a short file simply yields
  // fewer bytes and so fails both tests.
  ssize_t got = pread(content, start, sizeof start, 0);
  bool elf = got == 4 && std::memcmp(start,
                                     "\x7F"
                                     "ELF",
                                     4) == 0;
  bool script = got >= 2 && start[0] == '#' && start[1] == '!';
  return elf || script ? kProgramMode : kDataMode;
}

unsigned ModeForUpdatedFile(int folder, const char* name, int content) {
  struct stat existing {};
  if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode)) {
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    return existing.st_mode & 07777;
  }
  return ModeForNewFile(content);
}
