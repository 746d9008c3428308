#include "platform/process/CompactHeap.h"

#include <malloc.h>

#include <cstdlib>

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
}

}  // namespace process
