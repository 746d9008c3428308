#include "foundation/http/ReplyBlocks.h"

#include <algorithm>
#include <cstring>

// Cuts each 4096-byte block at its first zero byte: in a 5000-byte body with a zero at byte 10,
// bytes 0-9 are kept, plus all 904 bytes of the second block if that block holds no zero.
std::string TextUpToZeroPerBlock(const std::string& body) {
  std::string text;
  text.reserve(body.size());
  for (std::size_t start = 0; start < body.size(); start += kReplyReadBlock) {
    std::size_t length = std::min(kReplyReadBlock, body.size() - start);
    const char* block = body.data() + start;
    const void* zero = std::memchr(block, 0, length);
    text.append(block, zero ? static_cast<const char*>(zero) - block : length);
  }
  return text;
}
