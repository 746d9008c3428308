#pragma once

// A setup engine (any worker of the request queue) whose requests wait
// until the test lets them go: a page that shows while the engine works
// stays for as long as the test looks at it, however fast the machine.

#include <condition_variable>
#include <mutex>

class CReqPack;

namespace testing_support {

template <class Engine>
class HeldEngine : public Engine {
 public:
  using Engine::Engine;
  // The worker must not wait for ever while the engine goes.
  ~HeldEngine() override { Release(); }

  void HandleRequest(CReqPack* request) override {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_released.wait(lock, [this] { return m_go; });
    }
    Engine::HandleRequest(request);
  }

  // Lets the waiting request and every later one go. Any thread.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_go = true;
    }
    m_released.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_go = false;
};

}  // namespace testing_support
