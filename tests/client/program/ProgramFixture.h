#pragma once

// Tests of the Lumova program itself, started from its program folder in the
// build against the invigilator machine simulator, under the test display.
// The simulator runs for the whole test program; ProxyConfigInfo.json beside
// the program points at it.

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/WindowEnum.h"
#include "tests/support/InvigilatorSim.h"

namespace testing_support {

std::filesystem::path ProgramFolder();
std::string ProgramPath();

// The client's main window, found as a second start finds it: by the
// project's window property. Null when there is none.
HWND MainWindowOf(pid_t pid);

// The exit status of a child that has ended (128 + the signal for a
// signal), -1 while it still runs after `timeoutMs`.
int ExitStatusOf(pid_t pid, int timeoutMs);

// The running clients of this test's PID namespace: the processes of the
// client's executable, the test's own children and a client's restarts
// alike.
std::vector<pid_t> RunningClients();

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  // Ends the clients the test started and every client they started.
  void TearDown() override;

  pid_t Start(const std::vector<std::string>& args);
  bool WaitForMainWindow(pid_t pid, int timeoutMs = 30000);

  static inline std::unique_ptr<InvigilatorSim> sim;
  std::vector<pid_t> started;
};

}  // namespace testing_support
