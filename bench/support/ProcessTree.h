#pragma once

// A program under measurement as the tree of processes it starts (Qt
// WebEngine's helpers are children of the browser process): its members,
// their proportional memory, their CPU time, and its end.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// `root` and every process below it, found through the parent links of
// /proc/<pid>/stat; empty when `root` is gone.
std::vector<pid_t> ProcessTree(pid_t root);

// The memory of one process in KiB, from /proc/<pid>/smaps_rollup: its
// proportional set size (PSS: each shared page divided among the processes
// that map it) and its unique set size (USS: the pages it alone maps,
// Private_Clean plus Private_Dirty). Zero when it cannot be read.
struct ProcessMemory {
  long pssKiB = 0;
  long ussKiB = 0;
};
ProcessMemory MemoryOf(pid_t pid);

struct TreeMemory {
  long pssKiB = 0;
  long ussKiB = 0;
  // "name pid: n MiB" (PSS) for each member, for the report.
  std::vector<std::string> members;
};
TreeMemory MemoryOfTree(pid_t root);

// CPU time (user and system) that `root` and every process now below it
// have used since they started, in seconds; a member that ends meanwhile
// takes its share with it, so read it over a stretch in which the tree
// keeps its members.
double CpuSecondsOfTree(pid_t root);

// Makes this process the parent of orphaned descendants (the helpers of a
// program that ended), so that they are reaped and never linger as zombies.
void BecomeSubreaper();

// Ends `root` and everything below it (SIGKILL) and waits up to 10 s until
// all of them are gone, reaping `root` when it is a child of this process.
void EndProcessTree(pid_t root);

}  // namespace bench
