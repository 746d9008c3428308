#pragma once

// Plays one decoded file to the default output on a thread of its own, once
// or looped, and tells how far playback has come. Methods are for the
// owner's thread; the position may be read from any thread.

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/PlaybackStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace audio {

class FilePlayer {
 public:
  FilePlayer() = default;
  ~FilePlayer();
  FilePlayer(const FilePlayer&) = delete;
  FilePlayer& operator=(const FilePlayer&) = delete;

  // Stops what plays and takes the file to play next.
  void SetDecoder(std::unique_ptr<AudioDecoder> decoder);
  bool HasDecoder() const { return m_decoder != nullptr; }
  // Length of the file in frames (0 without a file) and its sample rate.
  std::int64_t LengthFrames() const { return m_lengthFrames; }
  int SamplesPerSecond() const { return m_samplesPerSecond; }
  int Channels() const { return m_channels; }

  // Plays from the first frame; false without a file or an output device,
  // and the length is 0 then.
  bool Play(bool loop);
  // Stops playback; the file stays.
  void Stop();
  // Stops and forgets the file.
  void Close();

  // Frames of the current pass heard so far: 0 to the length; at least the
  // length once playback has ended by itself (the file played out or broke
  // off, the output went away), so that it always ends.
  std::int64_t PositionFrames() const { return m_positionFrames.load(); }

 private:
  bool PlayPass(PlaybackStream& output, bool loop);

  std::unique_ptr<AudioDecoder> m_decoder;
  std::int64_t m_lengthFrames = 0;
  int m_samplesPerSecond = 0;
  int m_channels = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  // The output of the playback thread while it plays, so that Stop can
  // abort a write that waits for the device.
  std::mutex m_outputLock;
  std::unique_ptr<PlaybackStream> m_output;
  std::atomic<std::int64_t> m_positionFrames{0};
};

}  // namespace audio
