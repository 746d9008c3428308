#pragma once

// The children this process started with Spawn and has not yet reaped:
// ending processes by name spares them.

#include <sys/types.h>

#include <mutex>
#include <set>

namespace process {

class SpawnedChildren {
 public:
  static SpawnedChildren& Instance();

  void Add(pid_t pid);
  void Remove(pid_t pid);
  bool Contains(pid_t pid) const;

 private:
  mutable std::mutex m_lock;
  std::set<pid_t> m_pids;
};

}  // namespace process
