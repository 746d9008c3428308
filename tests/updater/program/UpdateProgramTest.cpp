// The Update program as a whole, run as its own process from a copy of the
// installation: it relocates into its work folder, the relocated copy waits
// with the Retry/Cancel box while any user runs the installed exam client,
// ends the client's processes and shows the update window. A process that
// merely holds the client's old instance name, or runs another program of
// the client's name, does not hold it up. The project names are unique to
// the test, so no real program is ever ended.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/process/NamedMutex.h"
#include "platform/process/Process.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using process::NamedMutex;
using namespace testing_support;

const UniqueProductNames kNames("swt");
const std::string kTitle = kNames.brand + "更新程序";

class UpdateProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "lumo");
    fs::create_directories(dir / "tmp");
    fs::copy_file(PROGRAM_UNDER_TEST, dir / "lumo" / "Update");
    // Nothing to fetch: the update kind is 0.
    // The configuration the real program embeds, beside both copies.
    const std::string config = kNames.Configuration(",\"updatedescurl\":\"http://127.0.0.1:9/update.xml\"");
    WriteBytes(dir / "lumo" / "ProjectController.json", config);
    WriteBytes(dir / "tmp" / kNames.project / "ProjectController.json", config);
    // A stand-in for a leftover client process, under the client's name but
    // not the installed client.
    fs::copy_file("/bin/sleep", dir / kNames.client);
    client = *process::Spawn((dir / kNames.client).string(), {"60"});
    // The installed client, which another user runs.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::copy_file("/bin/sleep", dir / "lumo" / kNames.client);
  }

  // Another user's exam client, running from the installation.
  void StartInstalledClientOfAnotherUser() { ASSERT_TRUE(installedClient.Start(dir / "lumo" / kNames.client)); }

  void TearDown() override {
    if (kill(client, 0) == 0) kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    installedClient.End();
    if (pid_t left = ProcessRunning(Relocated())) kill(left, SIGKILL);
    std::error_code ignored;
    fs::remove_all(fs::path("/var/lib/DUvuri") / kNames.project, ignored);  // the update log of the run
  }

  fs::path Relocated() const { return dir / "tmp" / kNames.project / "Update"; }

  // Starts the installed copy; it ends at once after starting the relocated
  // one, whose pid is returned.
  pid_t StartFromInstallation() {
    pid_t first = *process::Spawn((dir / "lumo" / "Update").string(), {});
    int status = -1;
    EXPECT_TRUE(process::WaitForChild(first, 15000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return WaitUntilRunning(Relocated(), 10000);
  }

  bool ClientAlive() {
    int status = 0;
    return waitpid(client, &status, WNOHANG) == 0;
  }

  TempDir dir;
  ScopedVariable tmpFolder{"TMPDIR", (dir / "tmp").string()};
  pid_t client = 0;
  AnotherUsersProgram installedClient;
};

TEST_F(UpdateProgramTest, CancelInTheInstanceBoxEndsWithoutEndingTheClientOrWritingALog) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  EXPECT_TRUE(fs::exists(dir / "tmp" / kNames.project / "Update"));
  std::string box = FindWindow(kTitle);
  ASSERT_FALSE(box.empty());
  SaveWindowShot(box, "update_program_instance_box");
  ASSERT_TRUE(PressKeyIn(box, "Escape")) << "the box does not have the keyboard";
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
  EXPECT_TRUE(ClientAlive());
  EXPECT_TRUE(installedClient.Alive()) << "the installed client was ended";
  EXPECT_FALSE(fs::exists(fs::path("/var/lib/DUvuri") / kNames.project / "Data" / "UpdateLog"));
}

TEST_F(UpdateProgramTest, RetryAfterTheClientEndedEndsLeftoversAndShowsTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  std::string box = FindWindow(kTitle);
  ASSERT_FALSE(box.empty());
  installedClient.End();
  // Retry is the default button.
  ASSERT_TRUE(PressKeyIn(box, "Return")) << "the box does not have the keyboard";
  std::string window = FindWindow(kTitle, "560x400");
  ASSERT_FALSE(window.empty());
  SaveWindowShot(window, "update_program_window");
  // The leftover client process was ended by name.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ClientAlive() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(ClientAlive());
  EXPECT_TRUE(fs::exists(fs::path("/var/lib/DUvuri") / kNames.project / "Data" / "UpdateLog"));
  // "确定" in the middle of the button row closes the window and the program.
  RunShell("xdotool mousemove --window " + window + " 280 315 click 1");
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
}

// A process of a student that holds the name the client's single instance
// once had, next to a program of the client's name run from elsewhere, is no
// running client: the window comes without a question.
TEST_F(UpdateProgramTest, AStrayProcessHoldingTheClientsNameDoesNotHoldTheUpdateUp) {
  NamedMutex held;
  ASSERT_EQ(held.Create(kNames.project + "@Instance"), NamedMutex::Result::Created);
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  std::string window = FindWindow(kTitle, "560x400");
  ASSERT_FALSE(window.empty()) << "no update window";
  RunShell("xdotool mousemove --window " + window + " 280 315 click 1");
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
}

}  // namespace
