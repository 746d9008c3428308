/*
 * Computes a package's MD5 and caches it by path, keyed on the file's device, inode, size and
 * modification and change times. A cached digest is reused only while all of these still match.
 * Otherwise the open file is digested, and the result is stored only when its identity did not
 * change during the read.
 */
#include "client/webpage/PackageDigest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <tuple>

#include "foundation/md5/Md5.h"
#include "platform/text/TextCodec.h"

namespace {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const {
    auto fields = [](const FileIdentity& f) {
      return std::tie(f.device, f.inode, f.size, f.modified.tv_sec, f.modified.tv_nsec, f.changed.tv_sec,
                      f.changed.tv_nsec);
    };
    return fields(*this) == fields(other);
  }
};

struct KnownDigest {
  FileIdentity identity;
  std::string md5;
};

std::mutex g_lock;                                                                     // guards g_known
// Never deleted, so the map stays usable during static destruction.
std::map<std::string, KnownDigest>* g_known = new std::map<std::string, KnownDigest>;  // by path

}  // namespace

std::string PackageMd5Hex(const CString& path) {
  const std::string file = text::Utf8FromCString(path);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return {};
  }
  // The change time is included because it moves on any write or metadata change, even when a
  // write restores the modification time.
  const FileIdentity identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  {
    std::lock_guard guard(g_lock);
    const auto known = g_known->find(file);
    if (known != g_known->end() && known->second.identity == identity) {
      close(fd);
      return known->second.md5;
    }
  }
  // Digested from the file as opened: a file that takes this file's place
  // meanwhile is not mistaken for it.
  const std::string md5 = Md5HexOfOpenFile(fd);
  struct stat after {};
  const bool unchanged = fstat(fd, &after) == 0 && FileIdentity{after.st_dev, after.st_ino, after.st_size,
                                                                after.st_mtim, after.st_ctim} == identity;
  close(fd);
  // A file altered while it was read still returns its digest to this caller but is not cached.
  if (!md5.empty() && unchanged) {
    std::lock_guard guard(g_lock);
    (*g_known)[file] = KnownDigest{identity, md5};
  }
  return md5;
}
