/*
 * Sets up tests that run the client program as child processes. The suite starts the GUI app,
 * initialises the project controller and creates one invigilator simulator that all tests share.
 * Each test resets that simulator and prepares the program folder with its port. `Start` records
 * every spawned pid in `started` so that `TearDown` can kill any that still run and then end the
 * rest by name.
 */
#include "tests/client/program/ProgramFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "foundation/config/CProjectModuleController.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"
#include "platform/resource/Resources.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

constexpr char16_t kClientExeName[] = u"Lumova";

}  // namespace

// The build folder comes from LUMOVA_BINARY_DIR, so the variable must be set before any test runs.
fs::path ProgramFolder() { return fs::path(std::getenv("LUMOVA_BINARY_DIR")) / "client" / "program"; }
std::string ProgramPath() { return (ProgramFolder() / "Lumova").string(); }

// Looks through the windows that carry the controller's property mark and returns the first one
// owned by `pid`, or null if there is none.
HWND MainWindowOf(pid_t pid) {
  std::vector<HWND> windows;
  FindWindowWithProperty(CProjectModuleController::GetInstance()->GetWindowPropName(), windows);
  for (HWND window : windows) {
    if (GetWindowProcessId(window) == static_cast<DWORD>(pid)) return window;
  }
  return nullptr;
}

int ExitStatusOf(pid_t pid, int timeoutMs) {
  int status = 0;
  if (!process::WaitForChild(pid, timeoutMs, &status)) return -1;
  // Returns -1 while the child still runs after `timeoutMs`. A death by signal maps to 128 plus
  // its number, so SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<pid_t> RunningClients() {
  std::vector<pid_t> clients;
  for (const process::ProcessEntry& entry : process::EnumerateProcesses()) {
    if (entry.exeName == "Lumova") clients.push_back(entry.pid);
  }
  return clients;
}

void ProgramTest::SetUpTestSuite() {
  GuiTestApp();
  CProjectModuleController::GetInstance()->Init(resource::ExecutableModule());
  // Chromium refuses its sandbox to root; the tests may run as root.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  sim = std::make_unique<InvigilatorSim>();
}

void ProgramTest::TearDownTestSuite() { sim.reset(); }

void ProgramTest::SetUp() {
  sim->Reset();
  PrepareClientProgramFolder(sim->Port());
}

void ProgramTest::TearDown() {
  for (pid_t pid : started) {
    // A zero timeout only polls; a child still running is killed and then reaped within five
    // seconds.
    if (ExitStatusOf(pid, 0) == -1) {
      kill(pid, SIGKILL);
      ExitStatusOf(pid, 5000);
    }
  }
  // A client's restart is no child of the test: it is ended by name, as
  // quitlumo ends clients (nothing outside the test's namespace is seen).
  process::EndProcessesByExeName(kClientExeName);
}

pid_t ProgramTest::Start(const std::vector<std::string>& args) {
  std::optional<pid_t> pid = process::Spawn(ProgramPath(), args);
  EXPECT_TRUE(pid.has_value());
  // A failed spawn returns -1 and records a test failure, so later waits on that pid get nothing.
  if (pid) started.push_back(*pid);
  return pid.value_or(-1);
}

bool ProgramTest::WaitForMainWindow(pid_t pid, int timeoutMs) {
  return ProcessEventsUntil([&] { return MainWindowOf(pid) != nullptr; }, timeoutMs);
}

}  // namespace testing_support
