#pragma once

// Capture from the default microphone, shaped like a wave-in device: the
// caller queues empty buffers, the device fills them in order and hands each
// full one back through a callback. While no buffer is queued the device keeps
// what it records and fills the next queued buffer with it, so a slow consumer
// delays audio instead of losing it.

#include "platform/audio/PcmFormat.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace audio {

// One block that the device fills: `data` holds `capacity` bytes and is owned
// by the caller; `recorded` is the number of bytes the device put in it.
struct CaptureBuffer {
  std::uint8_t* data = nullptr;
  std::uint32_t capacity = 0;
  std::uint32_t recorded = 0;
};

// Called on the device's own thread with each buffer it has filled. It must
// not block and must not call back into the stream on that thread.
using CaptureFilledFn = std::function<void(CaptureBuffer* buffer)>;
// Called once on the device's own thread when the device went away while
// open (the sound server ended, the microphone vanished, the server moved
// the recording to the monitor of an output), with an error code; nothing
// more is recorded then. Same rules as CaptureFilledFn.
using CaptureLostFn = std::function<void(int error)>;

class CaptureStream {
 public:
  virtual ~CaptureStream() = default;  // stops; queued buffers are dropped, never called back

  // Queues an empty buffer (any thread but the callback's). The buffer must
  // stay alive until it comes back or the stream is destroyed. 0 or an error code.
  virtual int AddBuffer(CaptureBuffer* buffer) = 0;
  // Starts recording. 0 or an error code.
  virtual int Start() = 0;
};

// Number of capture devices that are microphones: the monitors of output
// devices do not count. 0 when there is no sound server.
int CountCaptureDevices();

// Opens the microphone for `format` (not started): the default capture
// device when it is a microphone, else the first microphone there is; never
// the monitor of an output. On failure returns null and sets `error` to a
// non-zero code.
std::unique_ptr<CaptureStream> OpenDefaultCaptureStream(const PcmFormat& format, CaptureFilledFn onFilled,
                                                        CaptureLostFn onLost, int* error);

}  // namespace audio
