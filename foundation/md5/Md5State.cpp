/*
 * Computes an MD5 digest incrementally. Update counts the bytes, fills a 64-byte pending buffer
 * and passes every whole block to ProcessBlocks. ProcessBlocks runs four rounds of sixteen steps
 * on the block's sixteen little-endian words and adds the result into the four-word state.
 * FinalHex feeds the padding and the bit length through Update, so the last block takes the same
 * path, then prints the state words as hex. FinalHex changes the state, so each Md5State yields
 * one digest.
 */
#include "foundation/md5/Md5State.h"

#include <algorithm>
#include <cstring>

namespace {

// Every caller passes a shift between 4 and 23, so neither shift amount reaches 32.
inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline std::uint32_t LoadLe(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // x86 and every other target we build for is little-endian
}

// The four rounds of RFC 1321. F and G are written so that their two terms
// can be computed in parallel (G's terms never share a set bit, so + equals |).
#define MD5_F(a, b, c, d, x, s, t)  \
  a += (d ^ (b & (c ^ d))) + x + t; \
  a = Rotl(a, s) + b;
// Round 2 takes c where d is clear and b where d is set; the two masks never share a bit, so
// adding them in two statements gives the same word as or-ing them.
#define MD5_G(a, b, c, d, x, s, t) \
  a += x + t + (c & ~d);           \
  a += (b & d);                    \
  a = Rotl(a, s) + b;
// Round 3 uses the bitwise parity of b, c and d.
#define MD5_H(a, b, c, d, x, s, t) \
  a += (b ^ c ^ d) + x + t;        \
  a = Rotl(a, s) + b;
// Round 4 combines c with b or-ed with the complement of d; as in every round, the sum is rotated
// and b is added, so only the first argument changes.
#define MD5_I(a, b, c, d, x, s, t) \
  a += (c ^ (b | ~d)) + x + t;     \
  a = Rotl(a, s) + b;

}  // namespace

// The four starting words are the algorithm's fixed initial state, and the pending buffer starts
// zeroed.
Md5State::Md5State() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_pending{} {}

// Carries the state in locals across all `count` blocks and stores it once at the end; `p` must
// hold count * 64 bytes, and a count of zero leaves the state unchanged.
void Md5State::ProcessBlocks(const unsigned char* p, std::size_t count) {
  std::uint32_t a0 = m_state[0], b0 = m_state[1], c0 = m_state[2], d0 = m_state[3];
  for (; count > 0; --count, p += 64) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(p + 4 * i);
    std::uint32_t a = a0, b = b0, c = c0, d = d0;

    // Sixty-four steps in four rounds of sixteen. Each step updates one register, and the roles
    // rotate a, d, c, b, so every four steps update each register once. Round 1 reads the words in
    // order, and the later rounds read them in the orders given by their x indices.
    MD5_F(a, b, c, d, x[0], 7, 0xd76aa478)
    MD5_F(d, a, b, c, x[1], 12, 0xe8c7b756) MD5_F(c, d, a, b, x[2], 17, 0x242070db) MD5_F(
        b, c, d, a, x[3], 22, 0xc1bdceee) MD5_F(a, b, c, d, x[4], 7, 0xf57c0faf) MD5_F(d, a, b, c, x[5], 12, 0x4787c62a)
        MD5_F(c, d, a, b, x[6], 17, 0xa8304613) MD5_F(b, c, d, a, x[7], 22, 0xfd469501)
            MD5_F(a, b, c, d, x[8], 7, 0x698098d8) MD5_F(d, a, b, c, x[9], 12, 0x8b44f7af) MD5_F(
                c, d, a, b, x[10], 17, 0xffff5bb1) MD5_F(b, c, d, a, x[11], 22, 0x895cd7be)
                MD5_F(a, b, c, d, x[12], 7, 0x6b901122) MD5_F(d, a, b, c, x[13], 12, 0xfd987193) MD5_F(
                    c, d, a, b, x[14], 17, 0xa679438e) MD5_F(b, c, d, a, x[15], 22, 0x49b40821)

                    MD5_G(a, b, c, d, x[1], 5, 0xf61e2562) MD5_G(d, a, b, c, x[6], 9, 0xc040b340) MD5_G(
                        c, d, a, b, x[11], 14, 0x265e5a51) MD5_G(b, c, d, a, x[0], 20, 0xe9b6c7aa)
                        MD5_G(a, b, c, d, x[5], 5, 0xd62f105d) MD5_G(d, a, b, c, x[10], 9, 0x02441453) MD5_G(
                            c, d, a, b, x[15], 14, 0xd8a1e681) MD5_G(b, c, d, a, x[4], 20, 0xe7d3fbc8)
                            MD5_G(a, b, c, d, x[9], 5, 0x21e1cde6) MD5_G(d, a, b, c, x[14], 9, 0xc33707d6) MD5_G(
                                c, d, a, b, x[3],
                                14, 0xf4d50d87) MD5_G(b, c, d, a, x[8], 20, 0x455a14ed)
                                MD5_G(a, b, c, d, x[13], 5,
                                      0xa9e3e905) MD5_G(d, a, b, c, x[2], 9, 0xfcefa3f8)
                                    MD5_G(c, d, a, b, x[7], 14,
                                          0x676f02d9) MD5_G(b, c, d, a, x[12], 20, 0x8d2a4c8a)

                                        MD5_H(a, b, c, d, x[5], 4, 0xfffa3942) MD5_H(d, a, b, c, x[8], 11, 0x8771f681)
                                            MD5_H(c, d, a, b, x[11], 16, 0x6d9d6122) MD5_H(
                                                b, c, d, a,
                                                x[14], 23, 0xfde5380c) MD5_H(a, b, c, d, x[1], 4, 0xa4beea44)
                                                MD5_H(d, a, b, c, x[4], 11,
                                                      0x4bdecfa9) MD5_H(c, d, a, b, x[7], 16, 0xf6bb4b60)
                                                    MD5_H(b, c, d, a, x[10], 23, 0xbebfbc70) MD5_H(
                                                        a, b, c, d,
                                                        x[13], 4,
                                                        0x289b7ec6) MD5_H(d, a, b, c, x[0], 11, 0xeaa127fa)
                                                        MD5_H(c, d, a, b, x[3], 16, 0xd4ef3085) MD5_H(
                                                            b, c,
                                                            d,
                                                            a, x[6], 23,
                                                            0x04881d05) MD5_H(a, b, c, d, x[9], 4, 0xd9d4d039)
                                                            MD5_H(d, a, b, c, x[12], 11, 0xe6db99e5) MD5_H(
                                                                c, d,
                                                                a, b,
                                                                x[15], 16,
                                                                0x1fa27cf8) MD5_H(b, c, d, a, x[2], 23, 0xc4ac5665)

                                                                MD5_I(a, b, c, d, x[0], 6, 0xf4292244) MD5_I(
                                                                    d, a, b,
                                                                    c, x[7], 10,
                                                                    0x432aff97) MD5_I(c, d, a, b, x[14], 15, 0xab9423a7)
                                                                    MD5_I(b, c, d, a, x[5], 21, 0xfc93a039) MD5_I(
                                                                        a, b, c, d,
                                                                        x[12], 6,
                                                                        0x655b59c3)
                                                                        MD5_I(d, a, b, c, x[3], 10, 0x8f0ccc92) MD5_I(
                                                                            c, d,
                                                                            a, b,
                                                                            x[10], 15, 0xffeff47d)
                                                                            MD5_I(b, c, d, a, x[1], 21, 0x85845dd1) MD5_I(
                                                                                a, b,
                                                                                c,
                                                                                d, x[8], 6,
                                                                                0x6fa87e4f)
                                                                                MD5_I(d, a, b, c, x[15], 10, 0xfe2ce6e0)
                                                                                    MD5_I(c, d, a, b, x[6], 15,
                                                                                          0xa3014314)
                                                                                        MD5_I(b, c, d, a, x[13], 21,
                                                                                              0x4e0811a1)
                                                                                            MD5_I(a, b, c, d, x[4], 6,
                                                                                                  0xf7537e82)
                                                                                                MD5_I(d, a, b, c, x[11],
                                                                                                      10,
                                                                                                      0xbd3af235)
                                                                                                    MD5_I(c, d, a,
                                                                                                          b, x[2], 15,
                                                                                                          0x2ad7d2bb)
                                                                                                        MD5_I(
                                                                                                            b, c,
                                                                                                            d,
                                                                                                            a, x[9], 21,
                                                                                                            0xeb86d391)

                                                                                                            a0 += a;
    // Together with a0 above, adds the block's output to the state it started from rather than
    // replacing it, which chains each block onto all earlier ones.
    b0 += b;
    c0 += c;
    d0 += d;
  }
  // Written back only here, after the last block; the loop works on the local copies.
  m_state[0] = a0;
  m_state[1] = b0;
  m_state[2] = c0;
  m_state[3] = d0;
}

// Empty input returns at once. Example: with 10 bytes pending and 100 new, 54 complete the pending
// block, which is then processed; the remaining 46 make no whole block and become the new pending
// bytes.
void Md5State::Update(const void* data, std::size_t length) {
  if (length == 0) return;
  auto* p = static_cast<const unsigned char*>(data);
  // Counts every byte given, padding included; FinalHex reads the count before adding its own
  // padding.
  m_length += length;
  if (m_pendingSize > 0) {
    std::size_t take = std::min(length, sizeof m_pending - m_pendingSize);
    std::memcpy(m_pending + m_pendingSize, p, take);
    m_pendingSize += take;
    p += take;
    length -= take;
    // Input that does not fill the pending block is only buffered, and nothing is processed yet.
    if (m_pendingSize < sizeof m_pending) return;
    ProcessBlocks(m_pending, 1);
    m_pendingSize = 0;
  }
  // Whole blocks are digested straight from the caller's memory; only a tail of fewer than 64
  // bytes is copied.
  ProcessBlocks(p, length / 64);
  p += length / 64 * 64;
  length %= 64;
  std::memcpy(m_pending, p, length);
  m_pendingSize = length;
}

std::string Md5State::FinalHex() {
  // Padding: 0x80, zeros up to 56 mod 64, then the bit length little-endian.
  std::uint64_t bits = m_length * 8;
  unsigned char tail[72] = {0x80};
  // Brings the pending count to 56 mod 64 so that the 8 length bytes end a block. With 3 bytes
  // pending, padding is 53 and the 61 tail bytes complete one block. With 60 pending, padding is
  // 60 and the 68 bytes end the block after next. The largest tail, 64 + 8 bytes, is why the array
  // holds 72.
  std::size_t padding = (m_pendingSize < 56 ? 56 : 120) - m_pendingSize;
  // The length bytes go low byte first right after the padding; the rest of tail stays zero from
  // its initializer.
  for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<unsigned char>(bits >> (8 * i));
  Update(tail, padding + 8);

  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // Each state word is printed low byte first, each byte high digit first, giving 32 lower-case
  // digits.
  for (std::uint32_t word : m_state) {
    for (int i = 0; i < 4; ++i) {
      unsigned byte = (word >> (8 * i)) & 0xFF;
      hex += kHex[byte >> 4];
      hex += kHex[byte & 0x0F];
    }
  }
  return hex;
}
