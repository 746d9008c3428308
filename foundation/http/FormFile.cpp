/*
 * Opens an upload file once, records its size, and reads it only with positioned reads, so
 * searches and body reads never share or move a file position.
 */
#include "foundation/http/FormFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The piece of the file searched at a time.
constexpr std::size_t kSearchPiece = 1u << 20;

}  // namespace

bool FormFile::Open(const std::string& path) {
  file::FileDescriptor fd;
  if (!file::OpenFileForReading(path, fd)) return false;
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The descriptor and size change only after both checks pass.
  m_fd = std::move(fd);
  m_size = static_cast<std::size_t>(st.st_size);
  return true;
}

std::size_t FormFile::Read(std::size_t offset, char* buffer, std::size_t room) const {
  if (offset >= m_size) return 0;
  room = std::min(room, m_size - offset);
  for (;;) {
    ssize_t got = pread(m_fd.Get(), buffer, room, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    // EINTR is retried; any other error reads as 0, like the end.
    if (errno != EINTR) return 0;
  }
}

bool FormFile::Contains(const std::string& needle, bool& readFailed) const {
  readFailed = false;
  if (needle.empty() || needle.size() > m_size) return false;
  // Each piece is searched together with the last bytes of the one before,
  // so that a needle across the seam is found too.
  const std::size_t keep = needle.size() - 1;
  auto buffer = std::make_unique_for_overwrite<char[]>(keep + kSearchPiece);
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  std::size_t kept = 0;
  for (std::size_t offset = 0; offset < m_size;) {
    // Example: a 4-byte needle keeps 3 bytes; each new piece lands right after the 3 bytes kept
    // from the piece before.
    const std::size_t got = Read(offset, buffer.get() + kept, kSearchPiece);
    // Zero bytes before the recorded size means the file ended early or could not be read.
    if (got == 0) {
      readFailed = true;
      return false;
    }
    const char* begin = buffer.get();
    const char* end = begin + kept + got;
    if (std::search(begin, end, searcher) != end) return true;
    offset += got;
    kept = std::min(keep, kept + got);
    std::memmove(buffer.get(), end - kept, kept);
  }
  return false;
}
