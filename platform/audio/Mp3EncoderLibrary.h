#pragma once

// The stream interface of the MP3 encoder library, loaded at run time. The
// configuration handed to beInitStream is the library's 331-byte record
// (little-endian):
//   0 kind (256), 4 record version (1), 8 record size (331),
//   12 input samples per second, 16 output samples per second (0 = same),
//   20 channel mode (3 mono, 0 stereo), 24 bit rate in kbit/s,
//   28 maximum bit rate, 32 quality preset (the encoder's quality scale,
//   0 best to 9 quickest), 36 MPEG version (1 MPEG-1,
//   0 MPEG-2), 40 psychoacoustic model, 44 emphasis, 60 original flag,
//   64 write-info-tag flag, 84 no-bit-reservoir flag.
// Functions return 0 on success.

#include <cstdint>

namespace audio {

using Mp3Stream = std::uintptr_t;

inline constexpr int kMp3ConfigSize = 331;
inline constexpr int kMp3ConfigKindLame = 256;
inline constexpr int kMp3ModeStereo = 0;
inline constexpr int kMp3ModeMono = 3;

struct Mp3EncoderVersion {
  int major = 0;
  int minor = 0;
};

struct Mp3EncoderEntryPoints {
  // Samples per chunk counts the samples of all channels together.
  int (*beInitStream)(const std::uint8_t* config, std::uint32_t* samplesPerChunk, std::uint32_t* mp3BufferSize,
                      Mp3Stream* stream) = nullptr;
  int (*beEncodeChunk)(Mp3Stream stream, std::uint32_t samples, const std::int16_t* pcm, std::uint8_t* mp3,
                       std::uint32_t* mp3Bytes) = nullptr;
  int (*beDeinitStream)(Mp3Stream stream, std::uint8_t* mp3, std::uint32_t* mp3Bytes) = nullptr;
  // Frees the stream; its info tag stays available to beWriteVBRHeader.
  int (*beCloseStream)(Mp3Stream stream) = nullptr;
  void (*beVersion)(Mp3EncoderVersion* version) = nullptr;
  // Writes the info tag of the last closed stream into the MP3 file at the path.
  int (*beWriteVBRHeader)(const char* mp3Path) = nullptr;
  // Writes the stream's info tag into the MP3 file at the path and frees the stream.
  int (*beWriteInfoTag)(Mp3Stream stream, const char* mp3Path) = nullptr;
};

// The encoder library's name.
inline constexpr const char* kMp3EncoderLibraryName = "libmp3lame.so.0";

// Loads the library by name and fills the entry points it offers (the others
// stay null). False when the library cannot be loaded.
bool LoadMp3EncoderLibrary(const char* libraryName, Mp3EncoderEntryPoints* entryPoints);

}  // namespace audio
