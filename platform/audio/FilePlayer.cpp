#include "platform/audio/FilePlayer.h"

#include "platform/audio/PlaybackStream.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace audio {

namespace {

// Frames per write: small, so that stopping takes effect quickly.
constexpr std::size_t kChunkFrames = 1024;

}  // namespace

FilePlayer::~FilePlayer() { Stop(); }

void FilePlayer::SetDecoder(std::unique_ptr<AudioDecoder> decoder) {
  Stop();
  m_decoder = std::move(decoder);
  m_lengthFrames = m_decoder ? m_decoder->LengthFrames() : 0;
  m_samplesPerSecond = m_decoder ? m_decoder->Format().samplesPerSecond : 0;
  m_channels = m_decoder ? m_decoder->Format().channels : 0;
  m_positionFrames = 0;
}

bool FilePlayer::Play(bool loop) {
  Stop();
  m_positionFrames = 0;
  std::unique_ptr<PlaybackStream> output;
  if (m_decoder && m_decoder->Rewind()) output = OpenDefaultPlaybackStream(m_decoder->Format());
  // Nothing can play: the length says so, so that no owner waits for a
  // position that never comes.
  m_lengthFrames = output ? m_decoder->LengthFrames() : 0;
  if (!output) return false;
  m_stop = false;
  PlaybackStream* out = output.get();
  m_output = std::move(output);
  m_thread = std::thread([this, loop, out] {
    while (PlayPass(*out, loop) && loop && !m_stop) {
      if (!m_decoder->Rewind()) break;
    }
    // Whatever ended it - the end of the file, a file that decodes shorter
    // than it announced, an output that went away - the playback is over:
    // the position reaches the length.
    if (!m_stop) m_positionFrames = std::max(m_positionFrames.load(), m_lengthFrames);
    // The device is let go as soon as the playback is over.
    std::lock_guard guard(m_outputLock);
    m_output.reset();
  });
  return true;
}

// One pass through the file. False when nothing could be played or the pass
// was stopped.
bool FilePlayer::PlayPass(PlaybackStream& output, bool loop) {
  std::vector<std::int16_t> samples(kChunkFrames * static_cast<std::size_t>(std::max(1, m_channels)));
  std::int64_t written = 0;
  for (;;) {
    if (m_stop) return false;
    std::size_t frames = m_decoder->Read(samples.data(), kChunkFrames);
    if (frames == 0) break;
    if (!output.Write(samples.data(), frames)) return false;
    written += static_cast<std::int64_t>(frames);
    m_positionFrames = std::max<std::int64_t>(0, written - output.PendingFrames());
  }
  if (written == 0) return false;
  if (!loop) {
    output.Drain();
    m_positionFrames = written;
  }
  return true;
}

void FilePlayer::Stop() {
  m_stop = true;
  {
    std::lock_guard guard(m_outputLock);
    if (m_output) m_output->Abort();
  }
  if (m_thread.joinable()) m_thread.join();
}

void FilePlayer::Close() {
  Stop();
  m_decoder.reset();
  m_lengthFrames = 0;
  m_positionFrames = 0;
}

}  // namespace audio
