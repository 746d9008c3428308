#include "tests/updater/ProgramProcess.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;

pid_t ProcessRunning(const fs::path& exe) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    fs::path target = fs::read_symlink(entry.path() / "exe", error);
    if (!error && target == exe) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
  }
  return 0;
}

bool WaitUntilGone(pid_t pid, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

pid_t WaitUntilRunning(const fs::path& exe, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pid_t pid = ProcessRunning(exe)) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

}  // namespace testing_support
