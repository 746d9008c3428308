// Starting Wget for a package download: the client never waits for it, and
// an ended Wget never stays behind as a zombie, however long its first
// process takes to go to the background.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "client/webpage/WgetLauncher.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

CString Wide(const std::string& utf8) { return CString(text::Utf16FromUtf8(utf8)); }

// Waits for `done` until `limit`; false when it did not come.
template <typename Done>
bool WaitFor(Done done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A Wget whose first process stays in the foreground (a build that ignores
// -b, a machine under load) for longer than a starter might give it, then
// ends: it is reaped once it ends. The Wget is a script bound over
// /usr/bin/wget in a mount namespace of the test's own thread (the client
// starts Wget from that thread); it writes its pid and ends when told.
TEST(WgetLauncherTest, AWgetThatStaysInTheForegroundIsReapedWhenItEnds) {
  if (geteuid() != 0) GTEST_SKIP() << "binding a Wget of the test's own needs root";
  TempDir dir;
  const fs::path pidFile = dir / "pid";
  const fs::path go = dir / "go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  const fs::path script = dir / "wget";
  WriteBytes(script, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nread line < '" + go.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);

  std::thread starter([&] {
    ASSERT_EQ(unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    ASSERT_EQ(mount(script.c_str(), "/usr/bin/wget", nullptr, MS_BIND, nullptr), 0);
    unsigned long result = 1;
    const auto started = std::chrono::steady_clock::now();
    RunWget(u"http://127.0.0.1:9/exam_1001.zip", Wide((dir / "down" / "exam_1001.zip.temp").string()), result, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the request does not wait for Wget";
    EXPECT_EQ(result, 0u);
  });
  starter.join();
  ASSERT_TRUE(WaitFor([&] { return !ReadBytes(pidFile).empty(); }, 30s)) << "Wget did not start";
  const std::string proc = "/proc/" + std::to_string(std::stoi(ReadBytes(pidFile)));
  // Longer in the foreground than any wait for it to go to the background.
  std::this_thread::sleep_for(12s);
  ASSERT_TRUE(fs::exists(proc));
  {
    std::ofstream tell(go);
    tell << "end\n";
  }
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(proc); }, 30s)) << "the ended Wget was left a zombie";
}

}  // namespace
