/*
 * Owns a PulseAudio threaded main loop and context: Connect starts both and blocks until the
 * context is ready, Wait blocks on one operation, and the destructor stops the loop before freeing
 * the context and the loop.
 */
#include "platform/pulse/PulseConnection.h"

namespace pulse {

namespace {

void OnContextState(pa_context*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

void SignalLoop(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

int PulseConnection::Connect(const char* clientName) {
  m_loop = pa_threaded_mainloop_new();
  if (!m_loop) return PA_ERR_INTERNAL;
  m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
  if (!m_context) return PA_ERR_INTERNAL;
  // The state callback only wakes the thread waiting below in pa_threaded_mainloop_wait.
  pa_context_set_state_callback(m_context, OnContextState, m_loop);
  if (pa_threaded_mainloop_start(m_loop) < 0) return PA_ERR_INTERNAL;

  PulseLock lock(m_loop);
  // NOAUTOSPAWN: no server is started when none runs; the connect then fails.
  if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return pa_context_errno(m_context);
  }
  for (;;) {
    pa_context_state_t state = pa_context_get_state(m_context);
    if (state == PA_CONTEXT_READY) return 0;
    if (!PA_CONTEXT_IS_GOOD(state)) {
      int error = pa_context_errno(m_context);
      return error != 0 ? error : PA_ERR_CONNECTIONREFUSED;
    }
    pa_threaded_mainloop_wait(m_loop);
  }
}

bool PulseConnection::Wait(pa_operation* operation) {
  // Called with the loop locked; it takes over the operation's reference and always drops it, and
  // is true only when the operation finished.
  if (!operation) return false;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
      pa_operation_cancel(operation);
      break;
    }
    pa_threaded_mainloop_wait(m_loop);
  }
  bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
  pa_operation_unref(operation);
  return done;
}

PulseConnection::~PulseConnection() {
  if (m_loop) pa_threaded_mainloop_stop(m_loop);
  if (m_context) {
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
  }
  if (m_loop) pa_threaded_mainloop_free(m_loop);
}

}  // namespace pulse
