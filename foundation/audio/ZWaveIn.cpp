/*
 * Opens the default capture stream and has its filled-buffer and lost-device events posted to a
 * message thread, where each goes to the recorder's data handler; a filled buffer is then queued
 * again. Open must come before Start, and Close undoes both. m_lock keeps Close and GiveBufferBack
 * on the message thread from using the device and the buffers at the same time, and the atomic
 * m_handle lets the message thread drop events from a device that is no longer the open one.
 */
#include "foundation/audio/ZWaveIn.h"

#include "foundation/audio/ZWaveRecorder.h"

ZWaveIn::ZWaveIn() {
  // The device's own default until the recorder sets its format.
  m_format.samplesPerSecond = 11025;
  m_format.channels = 1;
  m_format.bitsPerSample = 16;
  m_thread.callback = &ZWaveIn::OnThreadMessage;
  m_thread.userData = this;
}

ZWaveIn::~ZWaveIn() { Close(); }

int ZWaveIn::Open(ZWaveRecorder* instance) {
  m_dataCallback = &ZWaveRecorder::OnWaveInData;
  m_instance = instance;
  m_errorText.Empty();
  // No microphone gives code 1 with kNoCaptureDevice as the text, which RecordingStartFailureText
  // recognises by exact comparison.
  if (audio::CountCaptureDevices() == 0) {
    m_errorText = kNoCaptureDevice;
    return 1;
  }
  // Without the thread nothing would receive the buffers: fail instead of
  // recording nothing.
  if (!IsMessageThreadRunning(m_thread) && !StartMessageThread(m_thread)) {
    m_errorText.Format(u"开启音频输入设备失败:%d", 1);
    return 1;
  }
  // Held to the end of Open, so neither Close nor a GiveBufferBack on the message thread can touch
  // the device until every buffer is queued.
  std::lock_guard<std::mutex> lock(m_lock);
  int error = 0;
  // The stream's callbacks only post. The handle is read when posting, so an event that arrives
  // after Close has cleared it carries null and is dropped.
  auto onFilled = [this](audio::CaptureBuffer* buffer) {
    PostThreadMessage(m_thread, MM_WIM_DATA, reinterpret_cast<WPARAM>(m_handle.load()),
                      reinterpret_cast<LPARAM>(buffer));
  };
  // A device that goes away while it records closes: the recorder hears of
  // it as MM_WIM_CLOSE, which the device sends no other time while open.
  auto onLost = [this](int lostError) {
    PostThreadMessage(m_thread, MM_WIM_CLOSE, reinterpret_cast<WPARAM>(m_handle.load()), lostError);
  };
  m_device = audio::OpenDefaultCaptureStream(m_format, onFilled, onLost, &error);
  if (!m_device) {
    m_errorText.Format(u"开启音频输入设备失败:%d", error);
    return error;
  }
  // Set before MM_WIM_OPEN is posted, so that message passes the handle check in OnThreadMessage.
  m_handle = m_device.get();
  PostThreadMessage(m_thread, MM_WIM_OPEN, reinterpret_cast<WPARAM>(m_handle.load()), 0);
  // Buffers are made once and reused by a later Open; Close frees them, so the next Open after
  // Close makes eight new ones.
  if (m_buffers.empty()) {
    for (int i = 0; i < kBufferCount; ++i) {
      auto buffer = std::make_unique<CWaveInBufer>();
      buffer->block = std::make_unique<std::uint8_t[]>(CWaveInBufer::kSize);
      buffer->header.data = buffer->block.get();
      buffer->header.capacity = CWaveInBufer::kSize;
      m_buffers.push_back(std::move(buffer));
    }
  }
  // Returns the first AddBuffer failure with the device left open.
  return QueueBuffers();
}

int ZWaveIn::QueueBuffers() {
  for (auto& buffer : m_buffers) {
    if (int error = m_device->AddBuffer(&buffer->header)) return error;
  }
  return 0;
}

int ZWaveIn::Start() {
  // Code 1 stands for no open device.
  int error = 1;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_device) error = m_device->Start();
  }
  if (error != 0) m_errorText.Format(u"开启录音失败：%d", error);
  return error;
}

void ZWaveIn::Close() {
  // The thread is stopped before m_lock is taken, because handling a data message takes the same
  // lock in GiveBufferBack.
  StopMessageThread(m_thread);
  std::lock_guard<std::mutex> lock(m_lock);
  m_device.reset();
  m_handle = nullptr;
  m_buffers.clear();
  m_dataCallback = nullptr;
  m_instance = nullptr;
}

void ZWaveIn::OnThreadMessage(const ThreadMessage& message, void* self) {
  auto* me = static_cast<ZWaveIn*>(self);
  auto device = reinterpret_cast<HWAVEIN>(message.wParam);
  if (message.message != MM_WIM_OPEN && message.message != MM_WIM_CLOSE && message.message != MM_WIM_DATA) return;
  // Drops events from an earlier device or posted after the handle was cleared.
  if (device == nullptr || device != me->m_handle.load()) return;
  auto* buffer = reinterpret_cast<audio::CaptureBuffer*>(message.lParam);
  if (me->m_dataCallback) me->m_dataCallback(device, message.message, me->m_instance, buffer, 0);
  if (message.message == MM_WIM_DATA) me->GiveBufferBack(buffer);
}

void ZWaveIn::GiveBufferBack(audio::CaptureBuffer* buffer) {
  // The count is cleared before the buffer is queued again.
  buffer->recorded = 0;
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_device) m_device->AddBuffer(buffer);  // a failure only leaves one buffer fewer in flight
}
