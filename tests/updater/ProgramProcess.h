#pragma once

// Watching a setup program that a test started as its own process (and the
// copies it starts of itself).

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testing_support {

// The pid of a process running the executable `exe`; 0 when none does.
pid_t ProcessRunning(const std::filesystem::path& exe);
// Waits until `pid` has ended; false at the deadline.
bool WaitUntilGone(pid_t pid, int timeoutMs);
// Waits until `exe` runs; its pid, or 0 at the deadline.
pid_t WaitUntilRunning(const std::filesystem::path& exe, int timeoutMs);

}  // namespace testing_support
