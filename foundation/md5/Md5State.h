#pragma once

// The MD5 message digest of RFC 1321, fed in pieces. Used by the MD5
// functions of Md5.h to digest a file without holding it whole in memory.

#include <cstddef>
#include <cstdint>
#include <string>

class Md5State {
 public:
  Md5State();
  void Update(const void* data, std::size_t length);
  // The 16 digest bytes as 32 lower-case hexadecimal digits. Ends the digest.
  std::string FinalHex();

 private:
  void ProcessBlocks(const unsigned char* blocks, std::size_t count);

  std::uint32_t m_state[4];
  std::uint64_t m_length = 0;  // bytes fed so far
  unsigned char m_pending[64];
  std::size_t m_pendingSize = 0;
};
