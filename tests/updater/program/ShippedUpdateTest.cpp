// The shipped Update program: the client's start script asks its command
// words before every start, and the program answers them alone, without the
// window's libraries (Qt, X11, GL); only a run with a window loads them,
// with the window module beside the program.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

using testing_support::RunShell;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

// Runs `program` with `arguments` and the dynamic loader's list of the
// libraries it loads; what it writes below /var/lib goes to a folder of the
// run's own. The output ends with "exit=<code>".
std::string RunListingLibraries(const fs::path& program, const std::string& arguments, const TempDir& dir) {
  const std::string asRoot = geteuid() == 0 ? "" : "--map-root-user ";
  // Bounded: a run that went on into a window would wait for a click.
  return RunShell("timeout 120 unshare " + asRoot +
                  "--mount sh -c 'mount -t tmpfs lumova-test /var/lib && "
                  "LUMOVA_REGISTRY_ROOT=\"" +
                  (dir / "registry").string() + "\" TMPDIR=\"" + dir.Path().string() +
                  "\" http_proxy=http://127.0.0.1:9 LD_DEBUG=libs \"" + program.string() + "\" " + arguments +
                  "; echo exit=$?' 2>&1");
}

TEST(ShippedUpdateTest, ACommandWordIsAnsweredWithoutTheWindowLibraries) {
  TempDir dir;
  const std::string run = RunListingLibraries(UPDATE_PROGRAM, "Cmd_IsHasNewVersion", dir);
  ASSERT_NE(run.find("calling init: "), std::string::npos) << "the loader lists what it loads: " << run;
  EXPECT_NE(run.find("exit=33"), std::string::npos) << "no server, no newer version: " << run;
  for (const char* library : {"libQt6", "libX11", "libxcb", "libGL", "libEGL", "UpdateWindow"}) {
    EXPECT_EQ(run.find(library), std::string::npos) << library << " loaded for a command word";
  }
}

TEST(ShippedUpdateTest, ARunWithAWindowNeedsTheModuleBesideTheProgram) {
  TempDir dir;
  fs::copy_file(UPDATE_PROGRAM, dir / "Update");
  const std::string run = RunListingLibraries(dir / "Update", "", dir);
  EXPECT_NE(run.find("exit=1"), std::string::npos) << run;
  EXPECT_NE(run.find("Update: " + (dir / "libUpdateWindow.so").string()), std::string::npos)
      << "the missing part is named: " << run;
}

}  // namespace
