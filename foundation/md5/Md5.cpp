#include "foundation/md5/Md5.h"

#include "foundation/md5/Md5State.h"
#include "foundation/util/TextConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// Digests a file as it is read, in pieces that stay in the CPU's cache, so
// that a large package never sits whole in memory. A file that ends before
// its size (a short read) has no digest.
std::string DigestFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return {};
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  constexpr std::size_t kChunk = 128 * 1024;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kChunk]);
  Md5State md5;
  std::uint64_t left = static_cast<std::uint64_t>(st.st_size);
  while (left > 0) {
    ssize_t n = read(fd, buffer.get(), kChunk < left ? kChunk : static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    md5.Update(buffer.get(), static_cast<std::size_t>(n));
    left -= static_cast<std::uint64_t>(n);
  }
  return md5.FinalHex();
}

}  // namespace

std::string Md5HexOfBuffer(const void* data, int length) {
  Md5State md5;
  if (data && length > 0) md5.Update(data, static_cast<std::size_t>(length));
  return md5.FinalHex();
}

std::string Md5HexOfFile(const CString& path) {
  int fd = open(Utf8FromWString(path.Str()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string hex = DigestFile(fd);
  close(fd);
  return hex;
}

std::string Md5HexOfOpenFile(int fd) {
  if (lseek(fd, 0, SEEK_SET) != 0) return {};
  return DigestFile(fd);
}

CString Md5HexOfText(const CString& text) {
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(text.GetLength()) * 2);
  for (char16_t unit : text.Str()) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  Md5State md5;
  md5.Update(bytes.data(), bytes.size());
  return CString(WStringFromUtf8(md5.FinalHex()));
}
