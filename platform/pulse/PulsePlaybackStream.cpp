#include "platform/pulse/PulsePlaybackStream.h"

#include <pulse/simple.h>
#include <pulse/error.h>

#include <cstring>

namespace pulse {

namespace {

constexpr int kTargetLatencyMs = 150;

class PulsePlaybackStream : public audio::PlaybackStream {
 public:
  PulsePlaybackStream(pa_simple* stream, int frameBytes, int rate)
      : m_stream(stream), m_frameBytes(frameBytes), m_rate(rate) {}
  ~PulsePlaybackStream() override {
    int error = 0;
    pa_simple_flush(m_stream, &error);
    pa_simple_free(m_stream);
  }

  bool Write(const std::int16_t* samples, std::size_t frames) override {
    int error = 0;
    return pa_simple_write(m_stream, samples, frames * static_cast<std::size_t>(m_frameBytes), &error) == 0;
  }

  bool Drain() override {
    int error = 0;
    return pa_simple_drain(m_stream, &error) == 0;
  }

  std::int64_t PendingFrames() override {
    int error = 0;
    pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
    if (error != 0) return 0;
    return static_cast<std::int64_t>(latency * static_cast<pa_usec_t>(m_rate) / 1000000);
  }

 private:
  pa_simple* m_stream;
  int m_frameBytes;
  int m_rate;
};

}  // namespace

std::unique_ptr<audio::PlaybackStream> OpenPulsePlaybackStream(const audio::PcmFormat& format) {
  pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.samplesPerSecond),
                      static_cast<std::uint8_t>(format.channels)};
  if (!pa_sample_spec_valid(&sampleFormat)) return nullptr;
  pa_buffer_attr attr;
  std::memset(&attr, 0xff, sizeof attr);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyMs * 1000, &sampleFormat));
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Lumova", PA_STREAM_PLAYBACK, nullptr, "playback",
                                    &sampleFormat, nullptr, &attr, &error);
  if (!stream) return nullptr;
  return std::make_unique<PulsePlaybackStream>(stream, format.BlockAlign(), format.samplesPerSecond);
}

}  // namespace pulse
