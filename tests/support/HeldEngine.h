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
  // A request still held is dropped, not run: the test is over. The worker
  // stops here, before this object's members go and while its override is
  // still the one the worker calls; stopped later, by the engine's own
  // destructor, it would run on in an object half taken down.
  ~HeldEngine() override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ending = true;
    }
    m_released.notify_all();
    this->StopWorker();
  }

  void HandleRequest(CReqPack* request) override {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_released.wait(lock, [this] { return m_go || m_ending; });
      if (!m_go) return;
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
  bool m_ending = false;
};

}  // namespace testing_support
