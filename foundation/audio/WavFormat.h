#pragma once

// The WAV file layout of the recordings: a 44-byte header ("RIFF", size,
// "WAVE", a 16-byte "fmt " chunk, "data", size) followed by the samples; and
// the reading of such headers, which also accepts a "fact" chunk before the
// data and format chunks longer than the 16 bytes used.

#include "platform/audio/PcmFormat.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

constexpr int kWavHeaderSize = 44;
constexpr long kWavRiffSizeOffset = 4;
constexpr long kWavDataSizeOffset = 40;
constexpr std::uint16_t kWavFormatPcm = 1;

// The header of a recording in `format` whose size fields are still 0.
std::array<std::uint8_t, kWavHeaderSize> MakeWavHeader(const audio::PcmFormat& format);

// Writes the two size fields for `dataBytes` of samples. False on a write error.
bool CompleteWavHeader(std::FILE* file, std::uint32_t dataBytes);

// Sets the size fields of a WAV file in the 44-byte layout from the file's
// size (whole sample frames only), as a recording that was never stopped
// needs. A file shorter than the header gets `format`'s header first. False
// when the file cannot be opened or written, or holds another layout.
bool RepairWavSizes(const std::string& path, const audio::PcmFormat& format);

// What the encoder needs of a WAV file.
struct WavInfo {
  int channels = 0;
  int samplesPerSecond = 0;
  long dataOffset = 0;  // where the samples start
};

// Reads the header from the start of `file`; nothing when it is not a RIFF
// WAVE file or its format chunk is shorter than 16 bytes.
std::optional<WavInfo> ReadWavInfo(std::FILE* file);
