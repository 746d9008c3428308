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
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using process::NamedMutex;
using testing_support::FindWindow;
using testing_support::ProcessRunning;
using testing_support::RunShell;
using testing_support::SaveWindowShot;
using testing_support::TempDir;
using testing_support::WaitUntilGone;
using testing_support::WaitUntilRunning;
using testing_support::WriteBytes;

const std::string kId = std::to_string(getpid());
const std::string kProject = "swtproj" + kId;
const std::string kClient = "swtclient" + kId;
const std::string kBrand = "Swt" + kId;
const std::string kTitle = kBrand + "更新程序";

class UpdateProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "lumo");
    fs::create_directories(dir / "tmp");
    fs::copy_file(PROGRAM_UNDER_TEST, dir / "lumo" / "Update");
    // Nothing to fetch: the update kind is 0.
    // The configuration the real program embeds, beside both copies.
    const std::string config = "{\"projectname\":\"" + kProject + "\",\"appname\":\"" + kClient +
                               "\",\"brandname\":\"" + kBrand +
                               "\",\"updatedescurl\":\"http://127.0.0.1:9/update.xml\"}";
    WriteBytes(dir / "lumo" / "ProjectController.json", config);
    WriteBytes(dir / "tmp" / kProject / "ProjectController.json", config);
    const char* tmp = std::getenv("TMPDIR");
    savedTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    // A stand-in for a leftover client process, under the client's name but
    // not the installed client.
    fs::copy_file("/bin/sleep", dir / kClient);
    client = *process::Spawn((dir / kClient).string(), {"60"});
    // The installed client, which another user runs.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::copy_file("/bin/sleep", dir / "lumo" / kClient);
  }

  // Another user's exam client, running from the installation.
  void StartInstalledClientOfAnotherUser() {
    installedClient = *process::Spawn("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                           (dir / "lumo" / kClient).string(), "60"});
    ASSERT_NE(WaitUntilRunning(dir / "lumo" / kClient, 10000), 0);
  }
  void EndInstalledClient() {
    kill(installedClient, SIGKILL);
    waitpid(installedClient, nullptr, 0);
    installedClient = 0;
  }

  void TearDown() override {
    if (savedTmp) {
      setenv("TMPDIR", savedTmp->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    if (kill(client, 0) == 0) kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    if (installedClient > 0) EndInstalledClient();
    if (pid_t left = ProcessRunning(Relocated())) kill(left, SIGKILL);
    std::error_code ignored;
    fs::remove_all(fs::path("/var/lib/DUvuri") / kProject, ignored);  // the update log of the run
  }

  fs::path Relocated() const { return dir / "tmp" / kProject / "Update"; }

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
  std::optional<std::string> savedTmp;
  pid_t client = 0;
  pid_t installedClient = 0;
};

TEST_F(UpdateProgramTest, CancelInTheInstanceBoxEndsWithoutEndingTheClientOrWritingALog) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  EXPECT_TRUE(fs::exists(dir / "tmp" / kProject / "Update"));
  std::string box = FindWindow(kTitle);
  ASSERT_FALSE(box.empty());
  SaveWindowShot(box, "update_program_instance_box");
  RunShell("xdotool key --window " + box + " Escape");
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
  EXPECT_TRUE(ClientAlive());
  EXPECT_EQ(kill(installedClient, 0), 0) << "the installed client was ended";
  EXPECT_FALSE(fs::exists(fs::path("/var/lib/DUvuri") / kProject / "Data" / "UpdateLog"));
}

TEST_F(UpdateProgramTest, RetryAfterTheClientEndedEndsLeftoversAndShowsTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  std::string box = FindWindow(kTitle);
  ASSERT_FALSE(box.empty());
  EndInstalledClient();
  RunShell("xdotool key --window " + box + " Return");  // Retry is the default button
  std::string window = FindWindow(kTitle, "560x400");
  ASSERT_FALSE(window.empty());
  SaveWindowShot(window, "update_program_window");
  // The leftover client process was ended by name.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ClientAlive() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(ClientAlive());
  EXPECT_TRUE(fs::exists(fs::path("/var/lib/DUvuri") / kProject / "Data" / "UpdateLog"));
  // "确定" in the middle of the button row closes the window and the program.
  RunShell("xdotool mousemove --window " + window + " 280 315 click 1");
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
}

// A process of a student that holds the name the client's single instance
// once had, next to a program of the client's name run from elsewhere, is no
// running client: the window comes without a question.
TEST_F(UpdateProgramTest, AStrayProcessHoldingTheClientsNameDoesNotHoldTheUpdateUp) {
  NamedMutex held;
  ASSERT_EQ(held.Create(kProject + "@Instance"), NamedMutex::Result::Created);
  pid_t relocated = StartFromInstallation();
  ASSERT_NE(relocated, 0);
  std::string window = FindWindow(kTitle, "560x400");
  ASSERT_FALSE(window.empty()) << "no update window";
  RunShell("xdotool mousemove --window " + window + " 280 315 click 1");
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
}

}  // namespace
