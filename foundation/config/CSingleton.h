#pragma once

// CSingleton<T>: the one process-wide instance of T, created on first use
// from any thread and destroyed by the exit list.
//
// Creation is race-free: the pointer is atomic and the instance is made under
// a lock, so a thread never sees a pointer to an unfinished object.

#include <atomic>
#include <cstdlib>
#include <mutex>

template <class T>
class CSingleton {
 public:
  virtual ~CSingleton() = default;

  // The instance, created on first use (and DeleteInstance registered with
  // the exit list then). Any thread.
  static T* GetInstance() {
    T* instance = s_instance.load(std::memory_order_acquire);
    if (instance) return instance;
    std::lock_guard<std::mutex> guard(Lock());
    instance = s_instance.load(std::memory_order_relaxed);
    if (!instance) {
      instance = new T();
      s_instance.store(instance, std::memory_order_release);
      std::atexit(&CSingleton::DeleteInstance);
    }
    return instance;
  }

  // Destroys the instance and clears the pointer.
  static void DeleteInstance() {
    std::lock_guard<std::mutex> guard(Lock());
    delete s_instance.exchange(nullptr, std::memory_order_acq_rel);
  }

 private:
  // Built on first use, so it exists before any start-up code needs it.
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }

  static inline std::atomic<T*> s_instance{nullptr};
};
