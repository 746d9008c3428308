#pragma once

// A private connection to the PulseAudio server: its own threaded main loop
// and context. Backend-internal: only the files of platform/pulse include it.
// The server is the one the environment names (PULSE_SERVER, the runtime
// folder); no server is spawned.

#include <pulse/pulseaudio.h>

namespace pulse {

class PulseConnection {
 public:
  PulseConnection() = default;
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Starts the loop and connects; 0 or a PulseAudio error code.
  int Connect(const char* clientName);

  pa_threaded_mainloop* Loop() const { return m_loop; }
  pa_context* Context() const { return m_context; }

  // Waits for an operation to end and releases it; the caller holds the lock.
  // False when the connection broke meanwhile.
  bool Wait(pa_operation* operation);

 private:
  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
};

// Holds the main loop's lock for a scope.
class PulseLock {
 public:
  explicit PulseLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
  ~PulseLock() { pa_threaded_mainloop_unlock(m_loop); }
  PulseLock(const PulseLock&) = delete;
  PulseLock& operator=(const PulseLock&) = delete;

 private:
  pa_threaded_mainloop* m_loop;
};

// Callbacks that only wake the waiting thread.
void SignalLoop(pa_threaded_mainloop* loop);

}  // namespace pulse
