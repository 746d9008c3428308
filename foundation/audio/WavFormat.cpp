/*
 * Builds, completes, repairs and parses the 44-byte little-endian WAV header. MakeWavHeader gives
 * a header with its size fields at 0, CompleteWavHeader writes them at offsets 4 and 40, and
 * RepairWavSizes derives them from the file's length. ReadWavInfo takes the channels, the rate and
 * the data offset, and steps over a longer format chunk and one fact chunk.
 */
#include "foundation/audio/WavFormat.h"

#include <cstring>

namespace {

constexpr std::uint32_t kFormatChunkSize = 16;
// The part of a format chunk that is read; the rest of a longer one is skipped.
constexpr std::uint32_t kFormatAreaSize = 20;

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t Get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

// A short read and a read error both give false.
bool ReadExactly(std::FILE* file, void* into, std::size_t size) { return std::fread(into, 1, size, file) == size; }

// Chunks are padded to an even size.
long PaddedSize(std::uint32_t size) { return static_cast<long>(size) + static_cast<long>(size & 1U); }

}  // namespace

std::array<std::uint8_t, kWavHeaderSize> MakeWavHeader(const audio::PcmFormat& format) {
  std::array<std::uint8_t, kWavHeaderSize> header{};
  std::uint8_t* h = header.data();
  std::memcpy(h, "RIFF", 4);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  Put32(h + 16, kFormatChunkSize);
  Put16(h + 20, kWavFormatPcm);
  Put16(h + 22, static_cast<std::uint16_t>(format.channels));
  Put32(h + 24, static_cast<std::uint32_t>(format.samplesPerSecond));
  // Derived from the other fields, never taken from the device.
  auto blockAlign = static_cast<std::uint16_t>(format.bitsPerSample * format.channels / 8);
  Put32(h + 28, static_cast<std::uint32_t>(format.samplesPerSecond) * blockAlign);
  Put16(h + 32, blockAlign);
  Put16(h + 34, static_cast<std::uint16_t>(format.bitsPerSample));
  std::memcpy(h + 36, "data", 4);
  return header;
}

bool CompleteWavHeader(std::FILE* file, std::uint32_t dataBytes) {
  std::uint8_t field[4];
  // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data, so
  // 1000 data bytes give 1036.
  Put32(field, dataBytes + 36);
  if (std::fseek(file, kWavRiffSizeOffset, SEEK_SET) != 0 || std::fwrite(field, 1, 4, file) != 4) return false;
  Put32(field, dataBytes);
  if (std::fseek(file, kWavDataSizeOffset, SEEK_SET) != 0 || std::fwrite(field, 1, 4, file) != 4) return false;
  // Flushed so the fields are in the file when the call returns.
  return std::fflush(file) == 0;
}

bool RepairWavSizes(const std::string& path, const audio::PcmFormat& format) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  std::array<std::uint8_t, kWavHeaderSize> header{};
  // The new header is written, and its data size below comes out as 0.
  if (size >= 0 && size < kWavHeaderSize) {
    // Killed before the header was complete: no sample reached the file.
    header = MakeWavHeader(format);
    ok = std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file) == header.size();
  } else {
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0 && ReadExactly(file, header.data(), header.size());
  }
  const std::uint8_t* h = header.data();
  // Only the exact 44-byte layout with a 16-byte format chunk passes.
  ok = ok && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0 &&
       std::memcmp(h + 12, "fmt ", 4) == 0 && Get32(h + 16) == kFormatChunkSize && std::memcmp(h + 36, "data", 4) == 0;
  const std::uint16_t blockAlign = ok ? Get16(h + 32) : 0;
  // A block alignment of 0 is refused, since the modulo below would divide by it.
  if (ok && blockAlign > 0) {
    std::uint64_t dataBytes = size > kWavHeaderSize ? static_cast<std::uint64_t>(size - kWavHeaderSize) : 0;
    // A file of 1047 bytes with blocks of 4 bytes has 1003 data bytes, cut down to 1000.
    dataBytes -= dataBytes % blockAlign;
    const std::uint64_t limit = 0xFFFFFFFFu - 36u;
    // Keeps `dataBytes` + 36 within 32 bits, still in whole frames.
    if (dataBytes > limit) dataBytes = limit - limit % blockAlign;
    ok = CompleteWavHeader(file, static_cast<std::uint32_t>(dataBytes));
  } else {
    ok = false;
  }
  // The file is closed on every path, and a failed close also gives false.
  return std::fclose(file) == 0 && ok;
}

std::optional<WavInfo> ReadWavInfo(std::FILE* file) {
  // The 12-byte RIFF header and the format chunk's 8-byte id and size; the size sits at byte 16.
  std::uint8_t riff[20];
  if (std::fseek(file, 0, SEEK_SET) != 0 || !ReadExactly(file, riff, sizeof riff)) return std::nullopt;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return std::nullopt;
  std::uint32_t formatSize = Get32(riff + 16);
  if (formatSize < kFormatChunkSize) return std::nullopt;

  std::uint8_t format[kFormatAreaSize] = {};
  // A 40-byte format chunk reads 20 bytes and skips 20; an 18-byte one reads 18 and skips none; a
  // 17-byte one reads 17 and skips the 1 pad byte.
  std::uint32_t readSize = formatSize < kFormatAreaSize ? formatSize : kFormatAreaSize;
  if (!ReadExactly(file, format, readSize)) return std::nullopt;
  if (std::fseek(file, PaddedSize(formatSize) - static_cast<long>(readSize), SEEK_CUR) != 0) return std::nullopt;

  std::uint8_t chunk[8];
  if (!ReadExactly(file, chunk, sizeof chunk)) return std::nullopt;
  // At most one fact chunk is skipped. The chunk header read last is taken as the data chunk's, so
  // `dataOffset` points just past its 8 bytes.
  if (std::memcmp(chunk, "fact", 4) == 0) {
    if (std::fseek(file, PaddedSize(Get32(chunk + 4)), SEEK_CUR) != 0 || !ReadExactly(file, chunk, sizeof chunk)) {
      return std::nullopt;
    }
  }
  WavInfo info;
  // The channel count follows the 2-byte format tag, and the rate follows it.
  info.channels = Get16(format + 2);
  info.samplesPerSecond = static_cast<int>(Get32(format + 4));
  info.dataOffset = std::ftell(file);
  return info;
}
