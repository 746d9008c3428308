#include "platform/pulse/PulseCaptureStream.h"

#include "platform/pulse/PulseConnection.h"
#include "platform/pulse/PulseMicrophone.h"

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
  static void OnMoved(pa_stream* stream, void* self);
  static void OnMovedTo(pa_context* context, const pa_source_info* info, int eol, void* self);
  // Tells the owner once that the microphone is gone (main loop's lock).
  void ReportLost(int error);
  void TakeFromServer();
  void FillQueuedBuffers();
  int StreamError() const;

  audio::CaptureFilledFn m_onFilled;
  audio::CaptureLostFn m_onLost;
  bool m_ready = false;  // main loop's lock: the device stood once
  bool m_lost = false;   // main loop's lock: the loss was reported
  PulseConnection m_connection;
  pa_operation* m_movedQuery = nullptr;  // main loop's lock: asks where the stream was moved
  pa_stream* m_stream = nullptr;
  // Guarded by the main loop's lock:
  std::vector<std::uint8_t> m_staged;
  std::size_t m_stagedStart = 0;
  std::deque<audio::CaptureBuffer*> m_queued;
};

int PulseCaptureStream::Open(const audio::PcmFormat& format) {
  if (int error = m_connection.Connect("Lumova recorder")) return error;
  PulseLock lock(m_connection.Loop());
  // Recorded from the microphone by the one rule, never from a monitor the
  // default source may name.
  const std::optional<std::string> microphone = FindMicrophone(m_connection);
  if (!microphone) return PA_ERR_NOENTITY;
  pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(format.samplesPerSecond),
                              static_cast<std::uint8_t>(format.channels)};
  if (!pa_sample_spec_valid(&sampleFormat)) return PA_ERR_INVALID;
  m_stream = pa_stream_new(m_connection.Context(), "recording", &sampleFormat, nullptr);
  if (!m_stream) return pa_context_errno(m_connection.Context());
  pa_stream_set_state_callback(m_stream, OnStreamState, this);
  pa_stream_set_read_callback(m_stream, OnReadable, this);
  pa_stream_set_moved_callback(m_stream, OnMoved, this);

  pa_buffer_attr attr;
  std::memset(&attr, 0xff, sizeof attr);
  attr.fragsize = 2048;  // about one 64 ms buffer per delivery
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_record(m_stream, microphone->c_str(), &attr, flags) < 0) return StreamError();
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
  if (me->m_ready && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) me->ReportLost(me->StreamError());
  SignalLoop(me->m_connection.Loop());
}

// A microphone that goes away (a USB microphone pulled out) does not end
// the stream: the server moves it to another source, most often the
// speakers' monitor when no other microphone is there. A recording from a
// monitor is no answer: that counts as the microphone lost.
void PulseCaptureStream::OnMoved(pa_stream* stream, void* self) {
  auto* me = static_cast<PulseCaptureStream*>(self);
  if (me->m_movedQuery) {
    pa_operation_cancel(me->m_movedQuery);
    pa_operation_unref(me->m_movedQuery);
  }
  me->m_movedQuery = pa_context_get_source_info_by_index(me->m_connection.Context(), pa_stream_get_device_index(stream),
                                                         OnMovedTo, me);
}

void PulseCaptureStream::OnMovedTo(pa_context*, const pa_source_info* info, int eol, void* self) {
  auto* me = static_cast<PulseCaptureStream*>(self);
  if (eol == 0 && info && info->monitor_of_sink != PA_INVALID_INDEX) me->ReportLost(PA_ERR_NOENTITY);
}

void PulseCaptureStream::ReportLost(int error) {
  if (m_lost) return;
  m_lost = true;
  if (m_onLost) m_onLost(error);
}

void PulseCaptureStream::OnSuccess(pa_stream*, int, void* self) {
  SignalLoop(static_cast<PulseCaptureStream*>(self)->m_connection.Loop());
}

void PulseCaptureStream::OnReadable(pa_stream* stream, std::size_t, void* self) {
  auto* me = static_cast<PulseCaptureStream*>(self);
  if (me->m_lost) {
    // Whatever comes now is not the microphone's: taken and dropped.
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) >= 0 && bytes > 0) pa_stream_drop(stream);
    return;
  }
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
    std::size_t n = std::min<std::size_t>(buffer->capacity - buffer->recorded, m_staged.size() - m_stagedStart);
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
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    if (m_movedQuery) {
      pa_operation_cancel(m_movedQuery);
      pa_operation_unref(m_movedQuery);
      m_movedQuery = nullptr;
    }
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_queued.clear();
  }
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
  const std::optional<SourceList> list = ListSources(connection);
  if (!list) return 0;
  int count = 0;
  for (const SourceList::Source& source : list->sources) count += source.monitor ? 0 : 1;
  return count;
}

}  // namespace pulse
