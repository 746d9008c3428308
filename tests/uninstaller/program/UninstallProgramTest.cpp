// The Uninstall program as its own process: it goes on from a copy in a
// fresh private folder under the temporary folder (never from anything
// another user placed there), waits with the Retry/Cancel box while any user
// runs the installed exam client, without ending any process (a process that
// merely holds the client's old instance name does not hold it up), says
// so and quits when the installation is not its product's, and removes its
// copy at every end. Names are unique to the test.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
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

const UniqueProductNames kNames("swu");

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
    const std::string config = "{\"projectname\":\"" + kNames.project + "\",\"brandname\":\"" + kNames.brand + "\"}";
    WriteBytes(dir / "lumo" / "ProjectController.json", config);
    WriteBytes(dir / "tmp" / "ProjectController.json", config);
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(dir / "lumo", fs::perms::owner_all | fs::perms::others_exec);
  }

  // The product's entry, installed in the folder the test started from; the
  // client (named after the project: the configuration names no "appname")
  // runs there as another user.
  void Register() {
    registry::RegistryKey entry;
    ASSERT_TRUE(entry.Create(registry::Hive::LocalMachine, UninstallEntryPath(text::CStringFromUtf8(kNames.project))));
    ASSERT_TRUE(entry.SetString(u"DisplayName", text::CStringFromUtf8(kNames.brand)));
    ASSERT_TRUE(entry.SetString(u"InstallPath", text::CStringFromUtf8((dir / "lumo").string())));
  }
  void StartInstalledClientOfAnotherUser() {
    fs::copy_file("/bin/sleep", dir / "lumo" / kNames.project);
    ASSERT_TRUE(installedClient.Start(dir / "lumo" / kNames.project));
  }

  void TearDown() override {
    installedClient.End();
    for (const fs::path& folder : WorkFolders()) {
      if (pid_t left = ProcessRunning(folder / "Uninstall")) kill(left, SIGKILL);
    }
  }

  // The uninstallers' work folders in the temporary folder.
  std::vector<fs::path> WorkFolders() {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
      if (entry.path().filename().string().rfind("lumova-uninstall.", 0) == 0) folders.push_back(entry.path());
    }
    return folders;
  }

  // Starts the installed copy, which ends after starting the temporary one.
  pid_t StartFromInstallation() {
    const std::vector<fs::path> before = WorkFolders();
    pid_t first = *process::Spawn((dir / "lumo" / "Uninstall").string(), {});
    int status = -1;
    EXPECT_TRUE(process::WaitForChild(first, 15000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const fs::path& folder : WorkFolders()) {
      if (std::find(before.begin(), before.end(), folder) != before.end()) continue;
      copyFolder = folder;
      return WaitUntilRunning(folder / "Uninstall", 10000);
    }
    return 0;
  }

  // Answers the box the copy shows (the client's, or the missing entry's)
  // with its default button once it shows; its text is not read here.
  void AnswerBox(const std::string& key) {
    ASSERT_TRUE(WindowShown(kNames.brand + "卸载程序", 15000));
    std::string box = RunShell("xdotool search --onlyvisible --name '^" + kNames.brand + "卸载程序$' | head -1");
    box.erase(box.find_last_not_of('\n') + 1);
    ASSERT_TRUE(PressKeyIn(box, key)) << "the box does not have the keyboard";
  }

  TempDir dir;
  ScopedVariable tmpFolder{"TMPDIR", (dir / "tmp").string()};
  ScopedVariable registryRoot{"LUMOVA_REGISTRY_ROOT", (dir / "registry").string()};
  fs::path copyFolder;
  AnotherUsersProgram installedClient;
};

TEST_F(UninstallProgramTest, WaitsForTheClientWithoutEndingItAndCancelEnds) {
  ASSERT_NO_FATAL_FAILURE(Register());
  ASSERT_NO_FATAL_FAILURE(StartInstalledClientOfAnotherUser());
  pid_t copy = StartFromInstallation();
  ASSERT_NE(copy, 0);
  ASSERT_NO_FATAL_FAILURE(AnswerBox("Escape"));
  EXPECT_TRUE(WaitUntilGone(copy, 10000));
  EXPECT_TRUE(installedClient.Alive()) << "the client was ended";
  EXPECT_FALSE(fs::exists(copyFolder)) << "the cancelled run left its copy";
}

// A student's process that holds the name the client's single instance once
// had is no running client: the wizard comes without a question.
TEST_F(UninstallProgramTest, AStrayProcessHoldingTheClientsNameDoesNotHoldItUp) {
  ASSERT_NO_FATAL_FAILURE(Register());
  NamedMutex held;
  ASSERT_EQ(held.Create(kNames.project + "@Instance"), NamedMutex::Result::Created);
  pid_t copy = StartFromInstallation();
  ASSERT_NE(copy, 0);
  const std::string window = testing_support::FindWindow(kNames.brand + "卸载程序", "560x400", 15000);
  ASSERT_FALSE(window.empty()) << "no wizard";
  ASSERT_TRUE(PressKeyIn(window, "n")) << "the wizard does not have the keyboard";
  EXPECT_TRUE(WaitUntilGone(copy, 10000));
  EXPECT_FALSE(fs::exists(copyFolder)) << "the cancelled wizard left its copy";
  EXPECT_TRUE(fs::exists(dir / "lumo" / "Uninstall"));
}

// The user is told why no wizard comes; the copy goes with the run.
TEST_F(UninstallProgramTest, WithoutItsProductsEntryABoxSaysSoAndTheCopyGoes) {
  pid_t copy = StartFromInstallation();
  ASSERT_NE(copy, 0);
  ASSERT_NO_FATAL_FAILURE(AnswerBox("Return"));
  EXPECT_TRUE(WaitUntilGone(copy, 15000));
  EXPECT_FALSE(fs::exists(copyFolder));
  EXPECT_TRUE(fs::exists(dir / "lumo" / "Uninstall"));
}

// What other users place in the shared temporary folder - a link or a
// program at the name the copy used to have, a folder named like a work
// folder with a program in it - is never written through, taken over or
// run: the copy is a new file in a folder made for this run, root's alone.
TEST_F(UninstallProgramTest, TheCopyGoesIntoAFreshPrivateFolderWhateverOthersPlanted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files as another user";
  const fs::path tmp = dir / "tmp";
  chmod(tmp.c_str(), 01777);
  chmod(dir.Path().c_str(), 0755);
  const fs::path ran = dir / "ran";
  const std::string script = "#!/bin/sh\ntouch '" + ran.string() + "'\n";
  WriteBytes(dir / "victim", "root's file");
  struct Case {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"a link at the copy's old name", [&] { fs::create_symlink(dir / "victim", tmp / "Uninstall"); }},
      {"a program at the copy's old name",
       [&] {
         WriteBytes(tmp / "Uninstall", script);
         chmod((tmp / "Uninstall").c_str(), 0777);
         chown((tmp / "Uninstall").c_str(), 65534, 65534);
       }},
      {"a work folder of another user",
       [&] {
         fs::create_directories(tmp / "lumova-uninstall.planted");
         WriteBytes(tmp / "lumova-uninstall.planted/Uninstall", script);
         chmod((tmp / "lumova-uninstall.planted/Uninstall").c_str(), 0777);
         chmod((tmp / "lumova-uninstall.planted").c_str(), 0777);
         chown((tmp / "lumova-uninstall.planted").c_str(), 65534, 65534);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(tmp)) {
      if (entry.path().filename() != "ProjectController.json") fs::remove_all(entry.path());
    }
    c.plant();
    pid_t copy = StartFromInstallation();
    ASSERT_NE(copy, 0);
    EXPECT_NE(copyFolder.filename(), "lumova-uninstall.planted");
    struct stat st {};
    ASSERT_EQ(lstat(copyFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat((copyFolder / "Uninstall").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(testing_support::ReadBytes(copyFolder / "Uninstall"), testing_support::ReadBytes(dir / "lumo/Uninstall"));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("Return"));  // no entry: the copy says so and ends
    EXPECT_TRUE(WaitUntilGone(copy, 15000));
    EXPECT_EQ(testing_support::ReadBytes(dir / "victim"), "root's file");
    EXPECT_FALSE(fs::exists(ran)) << "a planted program was run";
  }
}

}  // namespace
