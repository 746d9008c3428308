/*
 * A mutex-guarded set of child pids in one shared instance: SpawnAsUser adds to it, and ending
 * processes by name skips any pid it contains.
 */
#include "platform/process/SpawnedChildren.h"

namespace process {

void SpawnedChildren::Add(pid_t pid) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pids.insert(pid);
}

void SpawnedChildren::Remove(pid_t pid) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pids.erase(pid);
}

bool SpawnedChildren::Contains(pid_t pid) const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pids.count(pid) != 0;
}

SpawnedChildren& SpawnedChildren::Instance() {
  static SpawnedChildren children;
  return children;
}

}  // namespace process
