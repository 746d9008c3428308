/*
 * Runs the shutdown harness as separate processes and reads how each one ended: a dummy started
 * first stands for another same-named copy, the host destroys its last browser, and the pid file
 * tells which child the host started.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"
#include "tests/support/TempDir.h"

namespace {

std::string HarnessPath() {
  return std::string(std::getenv("LUMOVA_BINARY_DIR")) + "/tests/browser/shutdown/browser_shutdown_harness";
}

TEST(ShutdownTest, DestroyingTheLastBrowserEndsTheProcessWith0AndTheOtherSameNamedOnesButNotItsChild) {
  testing_support::TempDir dir;
  const std::string pidFile = (dir / "child.pid").string();

  // Its own 60 seconds far outlast the 5000 ms wait below, so it passes only if the host's
  // shutdown ended it.
  const std::optional<pid_t> other = process::Spawn(HarnessPath(), {"--dummy", "60"});
  ASSERT_TRUE(other);
  const std::optional<pid_t> host = process::Spawn(HarnessPath(), {"--host", pidFile});
  ASSERT_TRUE(host);

  int status = 0;
  ASSERT_TRUE(process::WaitForChild(*host, 90000, &status));
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  int otherStatus = 0;
  ASSERT_TRUE(process::WaitForChild(*other, 5000, &otherStatus));
  EXPECT_TRUE(WIFEXITED(otherStatus)) << otherStatus;
  EXPECT_EQ(WEXITSTATUS(otherStatus), process::kEndedExitStatus);

  // The child the host started just before (a restarted client) survives.
  ASSERT_TRUE(std::filesystem::exists(pidFile));
  const pid_t child = std::stoi(testing_support::ReadBytes(pidFile));
  // The pid still naming the harness's executable shows the child survived; SIGKILL then removes
  // it.
  EXPECT_EQ(process::ExecutableNameOf(child), "browser_shutdown_harness");
  kill(child, SIGKILL);
}

TEST(ShutdownTest, StartedAsAnEngineHelperTheProgramEndsAtOnceWithoutAWindow) {
  testing_support::TempDir dir;
  const std::string pidFile = (dir / "child.pid").string();
  const std::optional<pid_t> helper = process::Spawn(HarnessPath(), {"--host", pidFile, "--type=renderer"});
  ASSERT_TRUE(helper);
  int status = 0;
  ASSERT_TRUE(process::WaitForChild(*helper, 30000, &status));
  // RunHost returns 0 only on the engine-helper path, before any window or child is made, hence no
  // pid file.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(std::filesystem::exists(pidFile));
}

}  // namespace
