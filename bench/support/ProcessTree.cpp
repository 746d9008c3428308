/*
 * Treats a started program and all of its descendants as one unit by reading /proc. ParentLinks
 * snapshots every process's parent once, ProcessTree grows the root's descendants over that
 * snapshot, and the memory, CPU and ending functions each take a fresh tree and then read
 * per-process files. A process that exits between the listing and its own read is skipped, so each
 * result describes only the moment it was taken. The final reaping in EndProcessTree catches
 * orphaned helpers only once BecomeSubreaper has made this process their new parent.
 */
#include "bench/support/ProcessTree.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/process/Process.h"

namespace bench {

namespace {

// Parent of every process now visible in /proc.
std::map<pid_t, pid_t> ParentLinks() {
  std::map<pid_t, pid_t> parents;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return parents;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only fully numeric names are processes: "self" leaves end at its first letter, and "12x"
    // leaves end pointing at 'x'.
    if (end == entry->d_name || *end != '\0') continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": the command may hold blanks and brackets.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long ppid = 0;
    // The state letter comes right after the closing bracket and the parent id follows it; a line
    // whose fields fail to parse leaves that process out of the map.
    if (rest >> state >> ppid) parents[static_cast<pid_t>(pid)] = static_cast<pid_t>(ppid);
  }
  closedir(proc);
  return parents;
}

// Alive: present and not a zombie waiting for its parent.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  // close + 2 skips the bracket and the blank to reach the state letter; an unreadable stat (the
  // process is gone) counts as not alive, and 'Z' marks one that has exited but was not yet waited
  // for.
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t root) {
  const std::map<pid_t, pid_t> parents = ParentLinks();
  if (!parents.contains(root)) return {};
  std::vector<pid_t> tree{root};
  // An index is used because push_back grows the vector during the scan; each pid has one parent,
  // so it is added at most once, and a tree of n members costs n passes over the map.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    for (const auto& [pid, parent] : parents) {
      if (parent == tree[i]) tree.push_back(pid);
    }
  }
  return tree;
}

ProcessMemory MemoryOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  ProcessMemory memory;
  std::string line;
  // The first line names the range rolled up; then "Key:  value kB".
  while (std::getline(rollup, line)) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    // The first line, which names the address range, and any line without a number after its key
    // are skipped.
    if (!(fields >> key >> value)) continue;
    if (key == "Pss:") memory.pssKiB = value;
    if (key == "Private_Clean:" || key == "Private_Dirty:") memory.ussKiB += value;
  }
  return memory;
}

TreeMemory MemoryOfTree(pid_t root) {
  TreeMemory memory;
  for (pid_t pid : ProcessTree(root)) {
    const ProcessMemory member = MemoryOf(pid);
    memory.pssKiB += member.pssKiB;
    memory.ussKiB += member.ussKiB;
    std::ostringstream line;
    // Adding 512 before dividing rounds KiB to the nearest MiB: 1536 KiB prints as 2 MiB, 1535 KiB
    // as 1.
    line << process::ExecutableNameOf(pid) << ' ' << pid << ": " << (member.pssKiB + 512) / 1024 << " MiB";
    memory.members.push_back(line.str());
  }
  return memory;
}

double CpuSecondsOfTree(pid_t root) {
  long ticks = 0;
  for (pid_t pid : ProcessTree(root)) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    // After the command: state, ppid and nine more fields, then utime and
    // stime in clock ticks.
    std::istringstream rest(line.substr(close + 1));
    std::string skipped;
    for (int field = 0; field < 11; ++field) rest >> skipped;
    long user = 0, system = 0;
    if (rest >> user >> system) ticks += user + system;
  }
  // Ticks become seconds: 250 ticks at 100 ticks per second give 2.5 s.
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BecomeSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void EndProcessTree(pid_t root) {
  const std::vector<pid_t> tree = ProcessTree(root);
  // The tree is read before any kill, while the helpers' parent links still point into it; once
  // the root dies they are reparented and would no longer be found under it.
  for (pid_t pid : tree) kill(pid, SIGKILL);
  int status = 0;
  // Reaps the root when it is this process's child; for any other root waitpid returns at once
  // with an error.
  waitpid(root, &status, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (pid_t pid : tree) {
    // One 10 s deadline is shared by all members rather than given to each.
    while (Alive(pid) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Orphaned helpers come to this process when it is their subreaper.
  while (waitpid(-1, &status, WNOHANG) > 0) {
  }
}

}  // namespace bench
