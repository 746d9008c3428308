/*
 * Plays 16-bit PCM through a PulsePlaybackStream with its own connection. OpenPulsePlaybackStream
 * builds the stream with its frame size; Open connects, creates the stream and blocks until it is
 * ready. Write, Drain, PendingFrames and Abort each hold the main loop's lock. The stream
 * callbacks only signal the loop, which wakes whichever method is waiting. Abort sets a flag under
 * the lock and signals, so a waiting Write or Drain re-checks Usable and returns false.
 */
#include "platform/pulse/PulsePlaybackStream.h"

#include "platform/pulse/PulseConnection.h"

#include <algorithm>
#include <cstring>

namespace pulse {

namespace {

// This becomes the buffer's target length. At 48000 Hz stereo (4 bytes per frame), it is 48000 × 4
// × 0.15 = 28800 bytes.
constexpr int kTargetLatencyMs = 150;

class PulsePlaybackStream : public audio::PlaybackStream {
 public:
  explicit PulsePlaybackStream(int frameBytes) : m_frameBytes(frameBytes) {}
  ~PulsePlaybackStream() override;

  int Open(const audio::PcmFormat& format);
  bool Write(const std::int16_t* samples, std::size_t frames) override;
  bool Drain() override;
  std::int64_t PendingFrames() override;
  void Abort() override;

 private:
  // Wakes on every state change of the stream; Open's readiness loop and the waits in Write and
  // Drain rely on this.
  static void Wake(pa_stream*, void* self) { SignalLoop(static_cast<PulsePlaybackStream*>(self)->m_connection.Loop()); }
  static void WakeOnWritable(pa_stream* stream, std::size_t, void* self) { Wake(stream, self); }
  static void WakeOnSuccess(pa_stream* stream, int, void* self) { Wake(stream, self); }
  // The stream can go on: not aborted and still connected. The caller holds
  // the lock.
  bool Usable() const { return !m_aborted && PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)); }

  // Bytes per frame; Write multiplies frame counts by it.
  int m_frameBytes;
  // Frames per second; PendingFrames converts latency to frames with it.
  int m_rate = 0;
  PulseConnection m_connection;
  pa_stream* m_stream = nullptr;
  bool m_aborted = false;  // main loop's lock
};

int PulsePlaybackStream::Open(const audio::PcmFormat& format) {
  pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.samplesPerSecond),
                              static_cast<std::uint8_t>(format.channels)};
  // Invalid formats, such as zero channels or an out-of-range rate, are refused before any
  // connection is made.
  if (!pa_sample_spec_valid(&sampleFormat)) return PA_ERR_INVALID;
  m_rate = format.samplesPerSecond;
  if (int error = m_connection.Connect("Lumova")) return error;
  PulseLock lock(m_connection.Loop());
  m_stream = pa_stream_new(m_connection.Context(), "playback", &sampleFormat, nullptr);
  if (!m_stream) return PA_ERR_INTERNAL;
  pa_stream_set_state_callback(m_stream, Wake, this);
  pa_stream_set_write_callback(m_stream, WakeOnWritable, this);

  pa_buffer_attr attr;
  // Every field set to all ones, that is (uint32_t)-1, asks the server for its default; only
  // tlength is chosen here.
  std::memset(&attr, 0xff, sizeof attr);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyMs * 1000, &sampleFormat));
  // ADJUST_LATENCY makes tlength govern the overall latency. The timing flags keep the latency
  // estimate current for PendingFrames.
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY |
                                              PA_STREAM_AUTO_TIMING_UPDATE);
  // A null device means the server's default sink.
  if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) return PA_ERR_INTERNAL;
  // pa_threaded_mainloop_wait releases the lock while blocked, so the loop thread can advance the
  // state and signal through Wake.
  for (;;) {
    pa_stream_state_t state = pa_stream_get_state(m_stream);
    if (state == PA_STREAM_READY) return 0;
    if (!PA_STREAM_IS_GOOD(state)) return PA_ERR_CONNECTIONREFUSED;
    pa_threaded_mainloop_wait(m_connection.Loop());
  }
}

bool PulsePlaybackStream::Write(const std::int16_t* samples, std::size_t frames) {
  PulseLock lock(m_connection.Loop());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples);
  std::size_t left = frames * static_cast<std::size_t>(m_frameBytes);
  while (left > 0) {
    if (!Usable()) return false;
    std::size_t writable = pa_stream_writable_size(m_stream);
    // (size_t)-1 is the library's error result.
    if (writable == static_cast<std::size_t>(-1)) return false;
    // Zero means the buffer is full. The wait ends on the write callback, a state change or Abort,
    // and the next pass re-checks Usable.
    if (writable == 0) {
      pa_threaded_mainloop_wait(m_connection.Loop());
      continue;
    }
    std::size_t n = std::min(writable, left);
    // With no free callback, the library copies the bytes, so the caller's buffer is not kept.
    if (pa_stream_write(m_stream, bytes, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return false;
    bytes += n;
    left -= n;
  }
  return true;
}

bool PulsePlaybackStream::Drain() {
  PulseLock lock(m_connection.Loop());
  if (!Usable()) return false;
  pa_operation* drain = pa_stream_drain(m_stream, WakeOnSuccess, this);
  if (!drain) return false;
  // The wait also stops when the stream breaks or Abort is called, so an abort ends a drain early.
  while (pa_operation_get_state(drain) == PA_OPERATION_RUNNING && Usable()) {
    pa_threaded_mainloop_wait(m_connection.Loop());
  }
  const bool done = pa_operation_get_state(drain) == PA_OPERATION_DONE;
  // An unfinished drain is cancelled so its callback, which points at this object, does not run
  // later.
  if (!done) pa_operation_cancel(drain);
  pa_operation_unref(drain);
  return done;
}

std::int64_t PulsePlaybackStream::PendingFrames() {
  PulseLock lock(m_connection.Loop());
  pa_usec_t latency = 0;
  int negative = 0;
  // No timing information yet, an error or a negative latency all count as nothing pending.
  if (pa_stream_get_latency(m_stream, &latency, &negative) < 0 || negative) return 0;
  // Microseconds become frames. For example, 150000 µs at 48000 Hz gives 150000 × 48000 / 1000000
  // = 7200 frames.
  return static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(m_rate) / 1000000);
}

void PulsePlaybackStream::Abort() {
  PulseLock lock(m_connection.Loop());
  m_aborted = true;
  SignalLoop(m_connection.Loop());
}

PulsePlaybackStream::~PulsePlaybackStream() {
  if (!m_stream) return;
  PulseLock lock(m_connection.Loop());
  // The callbacks are cleared before the disconnect so its state change does not call Wake on an
  // object being destroyed.
  pa_stream_set_write_callback(m_stream, nullptr, nullptr);
  pa_stream_set_state_callback(m_stream, nullptr, nullptr);
  // What was written but not played is dropped with the stream.
  pa_stream_disconnect(m_stream);
  pa_stream_unref(m_stream);
}

}  // namespace

std::unique_ptr<audio::PlaybackStream> OpenPulsePlaybackStream(const audio::PcmFormat& format) {
  // On any failure in Open, the unique_ptr destroys the partly opened stream, and the destructor
  // cleans up whatever was made.
  auto stream = std::make_unique<PulsePlaybackStream>(format.BlockAlign());
  if (stream->Open(format) != 0) return nullptr;
  return stream;
}

}  // namespace pulse
