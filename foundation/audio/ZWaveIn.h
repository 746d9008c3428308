#pragma once

// ZWaveIn: the recorder's device part. It opens the default microphone, keeps
// eight 2048-byte buffers queued and hands every filled buffer, on its own
// message thread, to the recorder's data handler; then queues the buffer again.

#include "foundation/audio/MessageThread.h"
#include "platform/audio/CaptureStream.h"
#include "platform/text/CString.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class ZWaveRecorder;

// Device messages, with their wave-in numbers.
constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;
constexpr UINT MM_WIM_DATA = 0x3C0;

// The error text of an open without a microphone.
inline constexpr char16_t kNoCaptureDevice[] = u"没有音频输入设备";

// The device's handle as the messages carry it.
using HWAVEIN = const audio::CaptureStream*;

// The recorder's data handler; `buffer` is set for MM_WIM_DATA only.
using WaveInDataFn = void (*)(HWAVEIN device, UINT message, ZWaveRecorder* instance, audio::CaptureBuffer* buffer,
                              std::uintptr_t reserved);

// One queued block of 2048 bytes.
struct CWaveInBufer {
  static constexpr std::uint32_t kSize = 2048;
  audio::CaptureBuffer header;
  std::unique_ptr<std::uint8_t[]> block;
};

class ZWaveIn {
 public:
  static constexpr int kBufferCount = 8;

  ZWaveIn();
  ~ZWaveIn();
  ZWaveIn(const ZWaveIn&) = delete;
  ZWaveIn& operator=(const ZWaveIn&) = delete;

  void SetFormat(const audio::PcmFormat& format) { m_format = format; }
  const audio::PcmFormat& GetFormat() const { return m_format; }

  // Owner's thread. Opens the default device and queues the buffers; 0 or
  // the failing call's code, with the error text set.
  int Open(ZWaveRecorder* instance);
  // Owner's thread. 0 or the code of the failed start.
  int Start();
  // Owner's thread. Stops the message thread, then closes the device and frees the buffers.
  void Close();

  CString GetErrorText() const { return m_errorText; }
  // The open device, or null.
  HWAVEIN GetHandle() const { return m_handle.load(); }

 private:
  static void OnThreadMessage(const ThreadMessage& message, void* self);
  void GiveBufferBack(audio::CaptureBuffer* buffer);
  int QueueBuffers();

  audio::PcmFormat m_format;
  CString m_errorText;
  MessageThreadRecord m_thread;
  WaveInDataFn m_dataCallback = nullptr;
  ZWaveRecorder* m_instance = nullptr;

  std::mutex m_lock;  // guards the device and the buffers against Close
  std::unique_ptr<audio::CaptureStream> m_device;
  std::atomic<HWAVEIN> m_handle{nullptr};
  std::vector<std::unique_ptr<CWaveInBufer>> m_buffers;
};
