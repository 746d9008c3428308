// The Uninstall program as its own process: it goes on from a copy in the
// temporary folder, waits for the exam client with the Retry/Cancel box
// without ending any process, and quits when the installation is not its
// product's. Names are unique to the test.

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
using testing_support::ProcessRunning;
using testing_support::RunShell;
using testing_support::WaitUntilGone;
using testing_support::WaitUntilRunning;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::string kId = std::to_string(getpid());
const std::string kProject = "swuproj" + kId;
const std::string kBrand = "Swu" + kId;

bool WindowShown(const std::string& title, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (!RunShell("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null").empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class UninstallProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "lumo");
    fs::create_directories(dir / "tmp");
    fs::copy_file(PROGRAM_UNDER_TEST, dir / "lumo" / "Uninstall");
    // The configuration the real program embeds, beside both copies.
    const std::string config = "{\"projectname\":\"" + kProject + "\",\"brandname\":\"" + kBrand + "\"}";
    WriteBytes(dir / "lumo" / "ProjectController.json", config);
    WriteBytes(dir / "tmp" / "ProjectController.json", config);
    Save("TMPDIR", (dir / "tmp").string());
    Save("LUMOVA_REGISTRY_ROOT", (dir / "registry").string());
  }

  void TearDown() override {
    if (pid_t left = ProcessRunning(dir / "tmp" / "Uninstall")) kill(left, SIGKILL);
    for (const auto& [name, value] : saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    }
  }

  void Save(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // Starts the installed copy, which ends after starting the temporary one.
  pid_t StartFromInstallation() {
    pid_t first = *process::Spawn((dir / "lumo" / "Uninstall").string(), {});
    int status = -1;
    EXPECT_TRUE(process::WaitForChild(first, 15000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return WaitUntilRunning(dir / "tmp" / "Uninstall", 10000);
  }

  TempDir dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(UninstallProgramTest, WaitsForTheClientWithoutEndingItAndCancelEnds) {
  NamedMutex instance;
  ASSERT_EQ(instance.Create(kProject + "@Instance"), NamedMutex::Result::Created);
  pid_t copy = StartFromInstallation();
  ASSERT_NE(copy, 0);
  ASSERT_TRUE(WindowShown(kBrand + "卸载程序", 15000));
  std::string box = RunShell("xdotool search --onlyvisible --name '^" + kBrand + "卸载程序$' | head -1");
  box.erase(box.find_last_not_of('\n') + 1);
  RunShell("xdotool key --window " + box + " Escape");
  EXPECT_TRUE(WaitUntilGone(copy, 10000));
  EXPECT_TRUE(instance.IsHeld());  // this process, standing in for the client, still runs
}

TEST_F(UninstallProgramTest, WithoutItsProductsEntryTheCopyQuitsAtOnce) {
  pid_t copy = StartFromInstallation();
  ASSERT_NE(copy, 0);
  EXPECT_TRUE(WaitUntilGone(copy, 15000));
  EXPECT_TRUE(fs::exists(dir / "tmp" / "Uninstall"));  // deleted only after a finished removal
}

}  // namespace
