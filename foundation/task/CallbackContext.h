#pragma once

// Work queued for later dies with the object it belongs to. The object keeps
// a CallbackContext as a member and binds the callbacks it hands out to it;
// a bound callback that runs after the object is gone does nothing. Bound
// callbacks run on the GUI thread (Post queues them there), where the owner
// is also destroyed, so a callback never meets a half-destroyed owner.

#include <functional>
#include <memory>
#include <utility>

#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"

class CallbackContext {
 public:
  CallbackContext() = default;
  // GUI thread: every bound callback that has not run yet is dropped.
  ~CallbackContext() { *m_alive = false; }
  CallbackContext(const CallbackContext&) = delete;
  CallbackContext& operator=(const CallbackContext&) = delete;

  // `callback`, doing nothing once this context is gone. The result may be
  // copied to any thread but must run on the GUI thread. Any thread.
  std::function<void()> Bind(std::function<void()> callback) const {
    return [alive = m_alive, callback = std::move(callback)] {
      if (*alive && callback) callback();
    };
  }
  // Queues the bound callback to the GUI thread through the dispatch gate
  // (as a posted message is queued). False when no application runs. Any
  // thread.
  bool Post(std::function<void()> callback) const {
    return PostToGuiThread(Bind(std::move(callback)), DispatchGate::Run);
  }

 private:
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
