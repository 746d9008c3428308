// The setup programs started by an ordinary user, as a student starts them:
// each asks pkexec (found on the student's PATH) to run it again as root and
// hands over the display alone; without pkexec, or when pkexec could not give
// the rights, each says in a message box that root is needed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FindWindow;
using testing_support::PressKeyIn;
using testing_support::ReadBytes;
using testing_support::SaveWindowShot;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr uid_t kStudent = 65534;

struct Program {
  const char* name;
  std::string path;
  const char* title;
};

class RootNeededTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the test acts as a student account";
    fs::permissions(dir.Path(), fs::perms::all);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "home");
    chown((dir / "home").c_str(), kStudent, kStudent);
    // The updater under test reads the configuration beside it.
    fs::create_directories(dir / "lumo");
    fs::copy_file(PROGRAM_UNDER_TEST, dir / "lumo/Update");
    WriteBytes(dir / "lumo/ProjectController.json",
               R"({"projectname":"rootneeded","appname":"RootNeededClient","brandname":"RootNeeded"})");
    programs = {{"Update", (dir / "lumo/Update").string(), "RootNeeded更新程序"},
                {"PapyraInstall", PAPYRA_INSTALL, "Lumova安装程序"},
                {"Uninstall", UNINSTALL, "Lumova卸载程序"}};
  }

  // Starts `program` as the student, with the student's own proxy, language
  // and temporary folder, and the test's bin folder as the only PATH.
  pid_t StartAsStudent(const Program& program) {
    const char* display = std::getenv("DISPLAY");
    std::optional<pid_t> pid =
        process::Spawn("/usr/bin/setpriv",
                       {"--reuid=65534", "--regid=65534", "--clear-groups", "env", "-i",
                        std::string("DISPLAY=") + (display ? display : ""), "HOME=" + (dir / "home").string(),
                        "PATH=" + (dir / "bin").string(), "http_proxy=http://student.proxy:3128",
                        "https_proxy=http://student.proxy:3128", "LANG=C.UTF-8", "TMPDIR=" + (dir / "home").string(),
                        "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0", program.path});
    EXPECT_TRUE(pid.has_value());
    return pid.value_or(-1);
  }

  // A pkexec that writes down what it was asked to run, and with which
  // environment, and ends with `exitCode`.
  void PlantPkexec(int exitCode) {
    WriteBytes(dir / "bin/pkexec",
               "#!/bin/sh\n"
               "printf '%s\\n' \"$@\" > " +
                   (dir / "home/argv").string() +
                   "\n"
                   "/usr/bin/env > " +
                   (dir / "home/environment").string() +
                   "\n"
                   "exit " +
                   std::to_string(exitCode) + "\n");
    chmod((dir / "bin/pkexec").c_str(), 0755);
  }

  static int ExitCode(pid_t pid) {
    int status = 0;
    if (!process::WaitForChild(pid, 60000, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits for the box titled `title`, keeps its picture and answers it.
  bool AnswerTheBox(const std::string& title, const std::string& artifact) {
    std::string box = FindWindow(title, "", 60000);
    if (box.empty()) return false;
    SaveWindowShot(box, artifact);
    return PressKeyIn(box, "Return");
  }

  TempDir dir;
  std::vector<Program> programs;
};

TEST_F(RootNeededTest, WithoutPkexecEachSetupProgramSaysThatRootIsNeeded) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    pid_t pid = StartAsStudent(program);
    EXPECT_TRUE(AnswerTheBox(program.title, std::string("root_needed_") + program.name)) << "no message box";
    EXPECT_EQ(ExitCode(pid), 1);
  }
}

TEST_F(RootNeededTest, PkexecIsAskedToRunTheProgramWithTheDisplayAloneOfTheStudentsEnvironment) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    PlantPkexec(0);
    EXPECT_EQ(ExitCode(StartAsStudent(program)), 0);
    const std::string argv = ReadBytes(dir / "home/argv");
    const char* display = std::getenv("DISPLAY");
    EXPECT_EQ(argv, std::string("/usr/bin/env\nLUMOVA_RELAUNCHED_AS_ROOT=1\nDISPLAY=") + (display ? display : "") +
                        "\n" + program.path + "\n");
    // The student's proxy was there, and was not handed on.
    EXPECT_NE(ReadBytes(dir / "home/environment").find("http_proxy=http://student.proxy:3128"), std::string::npos);
  }
}

TEST_F(RootNeededTest, RightsThatPkexecCouldNotGiveAreToldAsWell) {
  struct Case {
    int pkexecExit;
    bool told;
    int exitCode;
  };
  const Case cases[] = {
      {127, true, 1},     // not authorised, or no authentication agent
      {126, false, 126},  // the student dismissed the question
      {3, false, 3},      // the program's own exit code
  };
  const Program& program = programs[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pkexecExit);
    PlantPkexec(c.pkexecExit);
    pid_t pid = StartAsStudent(program);
    if (c.told) {
      EXPECT_TRUE(AnswerTheBox(program.title, "root_needed_not_authorised"));
    }
    EXPECT_EQ(ExitCode(pid), c.exitCode);
  }
}

}  // namespace
