#pragma once

// A task for the wait window that runs until the test lets it end (or a
// minute has passed, so that a failed test does not hang), counting how often
// it is asked whether it is done.

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/task/ZWaitableObj.h"

class HeldTask : public ZWaitableObj {
 public:
  ~HeldTask() {
    Release();
    JoinThread();
  }
  void Start() {
    StartThread([this] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!m_released && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  void Release() { m_released = true; }
  bool IsDone() override {
    ++polls;
    return ZWaitableObj::IsDone();
  }
  // Read on the GUI thread, where the wait window asks.
  int polls = 0;

 private:
  std::atomic<bool> m_released{false};
};
