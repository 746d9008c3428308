#include "platform/pulse/PulseCaptureStream.h"

#include "platform/pulse/PulseConnection.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace pulse {

namespace {

// Audio kept while no buffer is queued: beyond this the oldest is dropped, so
// a consumer that stopped taking buffers cannot grow memory without bound.
constexpr std::size_t kMaxStagedBytes = 16 * 1024 * 1024;

class PulseCaptureStream : public audio::CaptureStream {
 public:
  PulseCaptureStream(audio::CaptureFilledFn onFilled, audio::CaptureLostFn onLost)
      : m_onFilled(std::move(onFilled)), m_onLost(std::move(onLost)) {}
  ~PulseCaptureStream() override;

  int Open(const audio::PcmFormat& format);
  int AddBuffer(audio::CaptureBuffer* buffer) override;
  int Start() override;

 private:
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnReadable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnSuccess(pa_stream* stream, int success, void* self);
  void TakeFromServer();
  void FillQueuedBuffers();
  int StreamError() const;

  audio::CaptureFilledFn m_onFilled;
  audio::CaptureLostFn m_onLost;
  bool m_ready = false;  // main loop's lock: the device stood once
  bool m_lost = false;   // main loop's lock: the loss was reported
  PulseConnection m_connection;
  pa_stream* m_stream = nullptr;
  // Guarded by the main loop's lock:
  std::vector<std::uint8_t> m_staged;
  std::size_t m_stagedStart = 0;
  std::deque<audio::CaptureBuffer*> m_queued;
};

int PulseCaptureStream::Open(const audio::PcmFormat& format) {
  if (int error = m_connection.Connect("Lumova recorder")) return error;
  PulseLock lock(m_connection.Loop());
  pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.samplesPerSecond),
                      static_cast<std::uint8_t>(format.channels)};
  if (!pa_sample_spec_valid(&sampleFormat)) return PA_ERR_INVALID;
  m_stream = pa_stream_new(m_connection.Context(), "recording", &sampleFormat, nullptr);
  if (!m_stream) return pa_context_errno(m_connection.Context());
  pa_stream_set_state_callback(m_stream, OnStreamState, this);
  pa_stream_set_read_callback(m_stream, OnReadable, this);

  pa_buffer_attr attr;
  std::memset(&attr, 0xff, sizeof attr);
  attr.fragsize = 2048;  // about one 64 ms buffer per delivery
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_record(m_stream, nullptr, &attr, flags) < 0) return StreamError();
  for (;;) {
    pa_stream_state_t state = pa_stream_get_state(m_stream);
    if (state == PA_STREAM_READY) {
      m_ready = true;
      return 0;
    }
    if (!PA_STREAM_IS_GOOD(state)) return StreamError();
    pa_threaded_mainloop_wait(m_connection.Loop());
  }
}

int PulseCaptureStream::StreamError() const {
  int error = pa_context_errno(m_connection.Context());
  return error != 0 ? error : PA_ERR_UNKNOWN;
}

int PulseCaptureStream::Start() {
  PulseLock lock(m_connection.Loop());
  if (!m_connection.Wait(pa_stream_cork(m_stream, 0, OnSuccess, this))) return StreamError();
  return 0;
}

int PulseCaptureStream::AddBuffer(audio::CaptureBuffer* buffer) {
  if (!buffer || !buffer->data || buffer->capacity == 0) return PA_ERR_INVALID;
  PulseLock lock(m_connection.Loop());
  buffer->recorded = 0;
  m_queued.push_back(buffer);
  FillQueuedBuffers();
  return 0;
}

void PulseCaptureStream::OnStreamState(pa_stream* stream, void* self) {
  auto* me = static_cast<PulseCaptureStream*>(self);
  // A stream that stood and then failed or ended lost its device; the
  // destructor removes this callback before it ends the stream itself.
  if (me->m_ready && !me->m_lost && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
    me->m_lost = true;
    if (me->m_onLost) me->m_onLost(me->StreamError());
  }
  SignalLoop(me->m_connection.Loop());
}

void PulseCaptureStream::OnSuccess(pa_stream*, int, void* self) {
  SignalLoop(static_cast<PulseCaptureStream*>(self)->m_connection.Loop());
}

void PulseCaptureStream::OnReadable(pa_stream*, std::size_t, void* self) {
  auto* me = static_cast<PulseCaptureStream*>(self);
  me->TakeFromServer();
  me->FillQueuedBuffers();
}

void PulseCaptureStream::TakeFromServer() {
  for (;;) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0) return;
    if (data) {
      auto* from = static_cast<const std::uint8_t*>(data);
      m_staged.insert(m_staged.end(), from, from + bytes);
    }
    pa_stream_drop(m_stream);  // a hole (no data) is skipped
    std::size_t staged = m_staged.size() - m_stagedStart;
    if (staged > kMaxStagedBytes) m_stagedStart += staged - kMaxStagedBytes;
  }
}

void PulseCaptureStream::FillQueuedBuffers() {
  while (!m_queued.empty() && m_stagedStart < m_staged.size()) {
    audio::CaptureBuffer* buffer = m_queued.front();
    std::size_t n = std::min<std::size_t>(buffer->capacity - buffer->recorded,
                                          m_staged.size() - m_stagedStart);
    std::memcpy(buffer->data + buffer->recorded, m_staged.data() + m_stagedStart, n);
    buffer->recorded += static_cast<std::uint32_t>(n);
    m_stagedStart += n;
    if (buffer->recorded == buffer->capacity) {
      m_queued.pop_front();
      m_onFilled(buffer);
    }
  }
  if (m_stagedStart == m_staged.size()) {
    m_staged.clear();
    m_stagedStart = 0;
  } else if (m_stagedStart > 65536) {
    m_staged.erase(m_staged.begin(), m_staged.begin() + static_cast<std::ptrdiff_t>(m_stagedStart));
    m_stagedStart = 0;
  }
}

PulseCaptureStream::~PulseCaptureStream() {
  if (m_stream) {
    PulseLock lock(m_connection.Loop());
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_queued.clear();
  }
}

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* counts = static_cast<std::pair<int, pa_threaded_mainloop*>*>(userdata);
  if (eol != 0) {
    SignalLoop(counts->second);
    return;
  }
  if (info && info->monitor_of_sink == PA_INVALID_INDEX) ++counts->first;
}

}  // namespace

std::unique_ptr<audio::CaptureStream> OpenPulseCaptureStream(const audio::PcmFormat& format,
                                                            audio::CaptureFilledFn onFilled,
                                                            audio::CaptureLostFn onLost, int* error) {
  auto stream = std::make_unique<PulseCaptureStream>(std::move(onFilled), std::move(onLost));
  int result = stream->Open(format);
  if (error) *error = result;
  if (result != 0) return nullptr;
  return stream;
}

int CountPulseCaptureSources() {
  PulseConnection connection;
  if (connection.Connect("Lumova device list") != 0) return 0;
  PulseLock lock(connection.Loop());
  std::pair<int, pa_threaded_mainloop*> counts{0, connection.Loop()};
  if (!connection.Wait(pa_context_get_source_info_list(connection.Context(), OnSourceInfo, &counts))) {
    return 0;
  }
  return counts.first;
}

}  // namespace pulse
