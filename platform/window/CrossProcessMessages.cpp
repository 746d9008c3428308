/*
 * Keeps one process-wide set of message numbers behind a mutex. Registering a number twice is
 * harmless, and nothing removes a number.
 */
#include "platform/window/CrossProcessMessages.h"

#include <mutex>
#include <set>

namespace {

std::mutex g_mutex;
std::set<UINT>& Allowed() {
  static std::set<UINT> allowed;
  return allowed;
}

}  // namespace

void AllowCrossProcessMessage(UINT message) {
  std::lock_guard lock(g_mutex);
  Allowed().insert(message);
}

bool IsCrossProcessMessage(UINT message) {
  std::lock_guard lock(g_mutex);
  return Allowed().count(message) != 0;
}
