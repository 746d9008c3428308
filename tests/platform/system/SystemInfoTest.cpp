/*
 * Checks the system information helpers: os-release parsing against written files and against
 * Python's own reading of the real file, the split of Unix milliseconds into UTC calendar fields,
 * random GUID generation, and the host name. The os-release and host name tests need python3 on
 * the path, because their expected values are the output of Python commands run through RunShell.
 */
#include <gtest/gtest.h>

#include "platform/system/SystemInfo.h"
#include "tests/support/TempDir.h"

#include <set>

using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

TEST(SystemInfo, PrettyNameFollowsTheOsReleaseQuoting) {
  TempDir dir;
  struct Case {
    std::string content;
    std::string name;
  } cases[] = {
      {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
      {"PRETTY_NAME=Bare\n", "Bare"},
      {"PRETTY_NAME=\"With \\\"escaped\\\" quotes\"\n", "With \"escaped\" quotes"},
      {"NAME=Nothing\n", ""},
      {"", ""},
  };
  // Each case rewrites the same file. The escaped-quote case expects the backslashes removed, and
  // a file without PRETTY_NAME, or an empty one, gives an empty name.
  for (const auto& c : cases) {
    WriteBytes(dir / "os-release", c.content);
    EXPECT_EQ(sys::OsPrettyName((dir / "os-release").string()), c.name) << c.content;
  }
  // A file that cannot be opened gives an empty name rather than an error.
  EXPECT_EQ(sys::OsPrettyName((dir / "missing").string()), "");
  std::string python = RunShell(
      "python3 -c 'import platform,sys; sys.stdout.write(platform.freedesktop_os_release()[\"PRETTY_NAME\"])'");
  // With no path, the system's own os-release is read, and the result must agree with Python's.
  EXPECT_EQ(sys::OsPrettyName(), python);
}

TEST(SystemInfo, UtcBreakdown) {
  struct Case {
    std::int64_t ms;
    sys::DateTime expected;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {951782400123, {2000, 2, 29, 0, 0, 0, 123}},
      {-1, {1969, 12, 31, 23, 59, 59, 999}},
  };
  // 951782400123 ms is 2000-02-29 00:00:00.123 UTC, a leap day. -1 ms must floor to the last
  // millisecond of 1969 rather than truncate toward zero.
  for (const auto& c : cases) {
    sys::DateTime t = sys::UtcDateTime(c.ms);
    EXPECT_EQ(std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.milliseconds),
              std::make_tuple(c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                              c.expected.second, c.expected.milliseconds))
        << c.ms;
  }
  std::int64_t now = sys::UnixTimeSeconds();
  // Allows two seconds between the two clock reads.
  EXPECT_LE(std::abs(now - static_cast<std::int64_t>(time(nullptr))), 2);
}

TEST(SystemInfo, GuidsAreRandomVersionFour) {
  std::set<std::uint32_t> firsts;
  for (int i = 0; i < 50; ++i) {
    auto guid = sys::CreateGuid();
    ASSERT_TRUE(guid);
    // data3 >> 12 keeps the top four bits, and masking with 0xC0 keeps the top two, which must be
    // binary 10.
    EXPECT_EQ(guid->data3 >> 12, 4);         // version 4
    EXPECT_EQ(guid->data4[0] & 0xC0, 0x80);  // RFC 4122 variant
    firsts.insert(guid->data1);
  }
  // Fewer than 46 distinct data1 values among 50 GUIDs would mean the generator repeats itself.
  EXPECT_GT(firsts.size(), 45u);
}

TEST(SystemInfo, HostNameIsTheKernels) {
  std::string expected = RunShell("python3 -c 'import socket,sys; sys.stdout.write(socket.gethostname())'");
  EXPECT_EQ(sys::HostName(), expected);
  EXPECT_FALSE(sys::HostName().empty());
}

}  // namespace
