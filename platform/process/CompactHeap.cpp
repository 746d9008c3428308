#include "platform/process/CompactHeap.h"

#include <malloc.h>

#include <cstdlib>
#include <thread>

namespace process {

namespace {

constexpr int kArenas = 2;
constexpr int kOwnMappingFrom = 128 * 1024;

}  // namespace

void UseCompactHeap() {
  mallopt(M_ARENA_MAX, kArenas);
  // The C library of a started program reads the same settings from these.
  setenv("MALLOC_ARENA_MAX", "2", 0);
  setenv("MALLOC_MMAP_THRESHOLD_", "131072", 0);
  setenv("MALLOC_TRIM_THRESHOLD_", "131072", 0);
}

void CompactHeapFromNowOn() {
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kOwnMappingFrom);
  // Giving back what the heap holds walks all of it (about 0.1 s after the
  // client's start), which the window's thread that calls this must not
  // wait for; the C library locks each arena while it trims it.
  std::thread([] { malloc_trim(0); }).detach();
}

}  // namespace process
