#pragma once

// Output to the default speaker: blocking writes of interleaved 16-bit frames.
// Write, Drain and PendingFrames are for one thread; Abort for any.

#include "platform/audio/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class PlaybackStream {
 public:
  virtual ~PlaybackStream() = default;  // drops what is not played yet

  // Writes `frames` frames; blocks while the device is full. False on failure.
  virtual bool Write(const std::int16_t* samples, std::size_t frames) = 0;
  // Blocks until everything written has been played.
  virtual bool Drain() = 0;
  // Frames written but not played yet (an estimate from the device's latency).
  virtual std::int64_t PendingFrames() = 0;
  // Makes a Write or Drain that blocks now, and every later one, return false
  // at once: a device that takes its time (a sink with a long buffer, a
  // suspended one) cannot hold up whoever stops the playback. Any thread.
  virtual void Abort() = 0;
};

// Opens the default output device for `format`; null when there is none.
std::unique_ptr<PlaybackStream> OpenDefaultPlaybackStream(const PcmFormat& format);

}  // namespace audio
