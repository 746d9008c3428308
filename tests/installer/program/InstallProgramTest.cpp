// The PapyraInstall program as its own process: the Retry/Cancel wait while
// any user runs the installed exam client, the leftover client processes
// ended afterwards, and the window. A process that merely holds the client's
// old instance name does not hold the installer up. Nothing is installed;
// names are unique to the test.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/process/NamedMutex.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/process/Process.h"
#include "platform/registry/RegistryKey.h"
#include "platform/text/TextCodec.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using process::NamedMutex;
using namespace testing_support;

const UniqueProductNames kNames("swi");
const std::string kTitle = kNames.brand + "安装程序";

class InstallProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(PROGRAM_UNDER_TEST, dir / "PapyraInstall");
    WriteBytes(dir / "ProjectController.json", kNames.Configuration());
    fs::copy_file("/bin/sleep", dir / kNames.client);
    client = *process::Spawn((dir / kNames.client).string(), {"60"});
    // An earlier installation, registered, whose client another user runs.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::create_directories(dir / "installed");
    fs::copy_file("/bin/sleep", dir / "installed" / kNames.client);
    registry::RegistryKey entry;
    ASSERT_TRUE(entry.Create(registry::Hive::LocalMachine, UninstallEntryPath(text::CStringFromUtf8(kNames.project))));
    ASSERT_TRUE(entry.SetString(u"InstallPath", text::CStringFromUtf8((dir / "installed").string())));
  }
  void StartInstalledClientOfAnotherUser() { ASSERT_TRUE(installedClient.Start(dir / "installed" / kNames.client)); }
  void TearDown() override {
    installedClient.End();
    if (installer > 0 && kill(installer, 0) == 0) kill(installer, SIGKILL);
    if (installer > 0) waitpid(installer, nullptr, 0);
    if (kill(client, 0) == 0) kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
  }
  bool ClientAlive() { return waitpid(client, nullptr, WNOHANG) == 0; }
  // True when the installer ended with exit code 0 in time.
  bool InstallerEnded(int timeoutMs) {
    int status = 0;
    return process::WaitForChild(installer, timeoutMs, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  TempDir dir;
  testing_support::ScopedVariable registryRoot{"LUMOVA_REGISTRY_ROOT", (dir / "registry").string()};
  pid_t client = 0;
  pid_t installer = 0;
  AnotherUsersProgram installedClient;
};

TEST_F(InstallProgramTest, CancelWhileTheClientRunsEndsWithoutEndingAnything) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  installer = *process::Spawn((dir / "PapyraInstall").string(), {});
  std::string box = FindWindow(kTitle, "", 15000);
  ASSERT_FALSE(box.empty());
  ASSERT_TRUE(PressKeyIn(box, "Escape")) << "the box does not have the keyboard";
  EXPECT_TRUE(InstallerEnded(10000));
  installer = 0;
  EXPECT_TRUE(ClientAlive());
  EXPECT_TRUE(installedClient.Alive()) << "the installed client was ended";
}

TEST_F(InstallProgramTest, RetryOnceTheClientEndedEndsLeftoversAndShowsTheSettingsWindow) {
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  installer = *process::Spawn((dir / "PapyraInstall").string(), {});
  std::string box = FindWindow(kTitle, "", 15000);
  ASSERT_FALSE(box.empty());
  installedClient.End();
  ASSERT_TRUE(PressKeyIn(box, "Return")) << "the box does not have the keyboard";
  std::string window = FindWindow(kTitle, "560x400", 15000);
  ASSERT_FALSE(window.empty());
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ClientAlive() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(ClientAlive());
  // The close button, 10 pixels from the right edge and 5 from the top.
  RunShell("xdotool mousemove --window " + window + " 540 15 click 1");
  EXPECT_TRUE(InstallerEnded(10000));
  installer = 0;
}

// A student's process that holds the name the client's single instance once
// had is no running client: the settings window comes without a question.
TEST_F(InstallProgramTest, AStrayProcessHoldingTheClientsNameDoesNotHoldTheInstallerUp) {
  NamedMutex held;
  ASSERT_EQ(held.Create(kNames.project + "@Instance"), NamedMutex::Result::Created);
  installer = *process::Spawn((dir / "PapyraInstall").string(), {});
  std::string window = FindWindow(kTitle, "560x400", 15000);
  ASSERT_FALSE(window.empty()) << "no settings window";
  RunShell("xdotool mousemove --window " + window + " 540 15 click 1");
  EXPECT_TRUE(InstallerEnded(10000));
  installer = 0;
}

}  // namespace
