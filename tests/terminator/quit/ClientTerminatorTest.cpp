#include "terminator/quit/ClientTerminator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"
#include "tests/support/LinePeer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunShell;
using testing_support::TempDir;

// A client name no other program of the test carries: ending clients is
// tested through the helper under this name, so that the test's own
// processes stay out of reach.
std::string UniqueClientName() { return "lumoclient" + std::to_string(getpid()); }

class ClientTerminatorTest : public testing::Test {
 protected:
  // Starts a waiting copy of the helper named `name`.
  pid_t StartClient(const std::string& name) {
    fs::path copy = dir / name;
    if (!fs::exists(copy)) fs::copy_file(TERMINATOR_TEST_HELPER, copy);
    auto pid = process::Spawn(copy.string(), {"wait"});
    EXPECT_TRUE(pid.has_value());
    // Wait until it runs under the new name and answers SIGTERM as the
    // system's programs do: a signal sent before it has set up its handler
    // would find the default action.
    for (int i = 0; i < 250 && !(process::ExecutableNameOf(*pid) == name && CatchesTermination(*pid)); ++i) {
      usleep(20000);
    }
    return pid.value_or(-1);
  }

  // Whether the process has its own handler for SIGTERM (the mask of caught
  // signals in its status).
  static bool CatchesTermination(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
  }

  // Runs the terminator, itself carrying `ownName`, for the client `client`;
  // `status` receives its exit code.
  std::string RunTerminator(const std::string& ownName, const std::string& client, int* status,
                            const std::string& extra = "") {
    fs::path copy = dir / ownName;
    if (!fs::exists(copy)) fs::copy_file(TERMINATOR_TEST_HELPER, copy);
    return RunShell("'" + copy.string() + "' run '" + client + "' " + extra, status);
  }

  static int ExitStatusOf(pid_t pid) {
    int status = 0;
    if (!process::WaitForChild(pid, 10000, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }

  TempDir dir;
  std::string name = UniqueClientName();
};

TEST_F(ClientTerminatorTest, EndsEveryClientIgnoringCaseButNoOtherName) {
  pid_t plain = StartClient(name);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fs::create_directories(dir / "other");
  pid_t shouting = StartClient("other/" + upper);
  pid_t backup = StartClient(name + ".bak");
  pid_t prefixed = StartClient("my" + name);

  int status = -1;
  std::string output = RunTerminator("terminator", name, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output, "");
  EXPECT_EQ(ExitStatusOf(plain), process::kEndedExitStatus);
  EXPECT_EQ(ExitStatusOf(shouting), process::kEndedExitStatus);
  EXPECT_EQ(process::ExecutableNameOf(backup), name + ".bak");  // still running
  EXPECT_EQ(process::ExecutableNameOf(prefixed), "my" + name);
  kill(backup, SIGTERM);
  kill(prefixed, SIGTERM);
  EXPECT_EQ(ExitStatusOf(backup), process::kEndedExitStatus);
  EXPECT_EQ(ExitStatusOf(prefixed), process::kEndedExitStatus);
}

TEST_F(ClientTerminatorTest, NeverEndsItselfEvenUnderTheClientsName) {
  fs::create_directories(dir / "self");
  int status = -1;
  RunTerminator("self/" + name, name, &status);
  EXPECT_EQ(status, 0);  // not 189, the code of an ended process
}

TEST_F(ClientTerminatorTest, FailedStartReportsAndEndsNothing) {
  pid_t client = StartClient(name);
  int status = -1;
  std::string output = RunTerminator("terminator", name, &status, "fail");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, "错误: MFC 初始化失败\n");
  EXPECT_EQ(process::ExecutableNameOf(client), name);
  kill(client, SIGTERM);
  EXPECT_EQ(ExitStatusOf(client), process::kEndedExitStatus);
}

// The exam client hides the desktop's dock; quitlumo gives it back, also
// when it could not start its work. The real program is run here: ending
// clients by name stays inside the test's own PID namespace.
TEST_F(ClientTerminatorTest, GivesTheDockBackWhetherOrNotItStarted) {
  struct Case {
    const char* name;
    std::string command;
  };
  const Case cases[] = {
      {"quitlumo", "'" QUITLUMO_PATH "'"},
      {"a start that failed", "'" TERMINATOR_TEST_HELPER "' run '" + name + "' fail"},
  };
  testing_support::LinePeer dock({WINDOW_PEER_PATH, "dock"});
  const std::string ready = dock.ReadLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
  const std::string id = ready.substr(6);
  const std::string mapState = "xwininfo -id " + id + " | grep 'Map State'";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunShell("xdotool windowunmap --sync " + id);
    ASSERT_NE(RunShell(mapState).find("IsUnMapped"), std::string::npos) << "hidden as the client hides it";
    RunShell(c.command);
    EXPECT_NE(RunShell(mapState).find("IsViewable"), std::string::npos);
  }
}

TEST(ClientTerminatorName, IsTheInstalledClientsExecutable) { EXPECT_EQ(kClientExeName, u"Lumova"); }

}  // namespace
