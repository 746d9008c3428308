/*
 * Walks a GIF's blocks with a bounds-checked cursor: the header, the colour tables and the chains
 * of sub-blocks. Each image descriptor records the delay last read from a graphic control
 * extension. The delay is cleared after every image, so an image without its own extension gets 0.
 */
#include "foundation/images/GifDelays.h"

#include <cstdint>

namespace {

class Cursor {
 public:
  explicit Cursor(const std::string& bytes) : m_bytes(bytes) {}
  bool Has(std::size_t count) const { return m_position + count <= m_bytes.size(); }
  std::uint8_t Byte(std::size_t offset = 0) const { return static_cast<std::uint8_t>(m_bytes[m_position + offset]); }
  void Skip(std::size_t count) { m_position += count; }
  // Skips a chain of data sub-blocks up to its terminator; false if cut off.
  bool SkipSubBlocks() {
    while (Has(1)) {
      std::size_t size = Byte();
      Skip(1);
      if (size == 0) return true;
      if (!Has(size)) return false;
      Skip(size);
    }
    return false;
  }

 private:
  const std::string& m_bytes;
  std::size_t m_position = 0;
};

// Bit 7 marks a table, and the low three bits give 2^(n+1) entries of 3 bytes each: for example,
// 0x87 gives 3 × 256 = 768 bytes.
std::size_t ColorTableSize(std::uint8_t packed) { return (packed & 0x80) ? 3u * (1u << ((packed & 0x07) + 1)) : 0u; }

}  // namespace

std::vector<int> ReadGifFrameDelays(const std::string& bytes) {
  std::vector<int> delays;
  Cursor in(bytes);
  // These 13 bytes are the signature and the logical screen descriptor, whose packed field is at
  // offset 10.
  if (!in.Has(13) || bytes.compare(0, 3, "GIF") != 0) return delays;
  std::size_t globalTable = ColorTableSize(in.Byte(10));
  in.Skip(13);
  if (!in.Has(globalTable)) return delays;
  in.Skip(globalTable);
  int pendingDelay = 0;
  while (in.Has(1)) {
    std::uint8_t introducer = in.Byte();
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {
      if (!in.Has(2)) break;
      std::uint8_t label = in.Byte(1);
      // The block size must be at least 4. The delay is little-endian in bytes 4–5: 0x0A, 0x00
      // gives 10 hundredths.
      if (label == 0xF9 && in.Has(8) && in.Byte(2) >= 4) pendingDelay = in.Byte(4) | (in.Byte(5) << 8);
      in.Skip(2);
      if (!in.SkipSubBlocks()) break;
    } else if (introducer == 0x2C) {
      if (!in.Has(10)) break;
      std::size_t localTable = ColorTableSize(in.Byte(9));
      in.Skip(10);
      if (!in.Has(localTable + 1)) break;
      in.Skip(localTable + 1);  // and the LZW minimum code size
      delays.push_back(pendingDelay);
      pendingDelay = 0;
      if (!in.SkipSubBlocks()) break;
    } else {
      // An unknown introducer ends the reading; the delays found so far are kept.
      break;
    }
  }
  return delays;
}

int GifFrameDelayMs(const std::vector<int>& delays, std::size_t frame) {
  // For example, a delay of 5 gives 50 ms.
  if (frame >= delays.size() || delays[frame] <= 0) return 100;
  return delays[frame] * 10;
}
