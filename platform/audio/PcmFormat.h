#pragma once

// The shape of linear PCM audio as our audio layer moves it: signed 16-bit
// little-endian samples, channels interleaved.

namespace audio {

struct PcmFormat {
  int samplesPerSecond = 16000;
  int channels = 1;
  int bitsPerSample = 16;

  int BlockAlign() const { return bitsPerSample * channels / 8; }
  int BytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
};

}  // namespace audio
