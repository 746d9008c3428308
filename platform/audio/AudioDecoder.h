#pragma once

// Decoding of an audio file into interleaved 16-bit frames. Two engines stand
// behind it: the "device" decoder (WAV and the other formats of libsndfile,
// MP3 included) and the "library" decoder (MPEG audio through libmpg123, which
// also finds frames behind junk that the device decoder refuses).

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;

  virtual PcmFormat Format() const = 0;
  // Number of frames in the file.
  virtual std::int64_t LengthFrames() const = 0;
  // Decodes up to `frames` frames; 0 at the end or on failure.
  virtual std::size_t Read(std::int16_t* samples, std::size_t frames) = 0;
  // Back to the first frame.
  virtual bool Rewind() = 0;
};

// The device engine; on failure null with a non-zero `error`.
std::unique_ptr<AudioDecoder> OpenDeviceDecoder(const std::string& utf8Path, int* error);
// The library engine: MPEG audio, and WAV files through the device's engine
// (so that a player that switched to it still plays them); on failure null
// with a non-zero `error`.
std::unique_ptr<AudioDecoder> OpenLibraryDecoder(const std::string& utf8Path, int* error);

}  // namespace audio
