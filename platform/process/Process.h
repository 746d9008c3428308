#pragma once

// Processes: the running program's own executable, the list of processes
// (from /proc), and starting programs without a shell. All functions are safe
// on any thread.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Appended wherever a Windows name "<name>.exe" is built: executables have
// no suffix here.
inline constexpr char16_t kExeSuffix[] = u"";

namespace process {

// Full path of the running executable (/proc/self/exe resolved); empty when
// it cannot be read.
std::string OwnExecutablePath();
// Its folder, without a trailing '/'.
std::string OwnExecutableDir();

// This process's command line as the kernel keeps it (/proc/self/cmdline):
// argv[0] first, then every argument; empty when it cannot be read.
std::vector<std::string> OwnArguments();

struct ProcessEntry {
  pid_t pid = 0;
  std::string exeName;  // base name of /proc/<pid>/exe (not the command name)
};

// Every process of this PID namespace whose executable can be read (others'
// processes need the right to read their exe link), in /proc order. The
// processes of PID namespaces nested below this one (a container's, a
// test's) are not listed, though /proc shows them: what runs there is the
// business of that namespace's programs, as the single-instance mutex
// (NamedMutex.h) is one per network namespace.
std::vector<ProcessEntry> EnumerateProcesses();

// Base name of a process's executable; empty when it is gone or hidden.
std::string ExecutableNameOf(pid_t pid);
// Full path of a process's executable (the path it ran from, also once that
// file was replaced or deleted); empty when it is gone or hidden. Another
// user's process is readable by root only.
std::string ExecutablePathOf(pid_t pid);

// The user a process runs as (the owner of /proc/<pid>); none when it is gone.
std::optional<uid_t> OwnerOf(pid_t pid);

// When a process started, in clock ticks since the machine booted (the
// 22nd field of /proc/<pid>/stat); none when it is gone. Comparable between
// processes: a later start has a larger value.
std::optional<std::uint64_t> StartTimeOf(pid_t pid);

// The arguments a process was started with (argv, from /proc/<pid>/cmdline);
// empty when it is gone or hidden.
std::vector<std::string> CommandLineOf(pid_t pid);

// Starts `path` with `args` as argv[1..] (argv[0] is `path`), through
// posix_spawn: no shell sees the arguments. The child is remembered as one
// that EndProcessesByExeName spares. Returns the child's pid.
std::optional<pid_t> Spawn(const std::string& path, const std::vector<std::string>& args);

// Waits for a child started by Spawn; true with its wait status when it
// ended within `timeoutMs` (negative: wait without limit).
bool WaitForChild(pid_t pid, int timeoutMs, int* waitStatus);

// Starts `path` as Spawn does, for a child nobody waits for: a thread of its
// own waits for the child for as long as it runs and reaps it, so that it
// leaves no zombie behind however long it runs. Returns the child's pid.
std::optional<pid_t> SpawnReaped(const std::string& path, const std::vector<std::string>& args);

}  // namespace process
