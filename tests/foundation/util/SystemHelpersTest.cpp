/*
 * Checks the system helpers: naming Windows versions from their version facts, the local OS name
 * in the ANSI code page, GUID text, number formatting, the clock and the process list. Python's
 * os-release reader serves as the reference for the OS name.
 */
#include <gtest/gtest.h>

#include "foundation/util/ModulePath.h"
#include "foundation/util/OsName.h"
#include "foundation/util/ProcessHelpers.h"
#include "foundation/util/TextConversion.h"
#include "foundation/util/TimeAndIds.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <ctime>
#include <set>

using testing_support::RunShell;

namespace {

// Each row gives the version facts in aggregate order (major, minor, then platform, product type,
// a processor constant and a flag) and the expected name. Unlisted minors of known majors (4.5,
// 5.3, 6.4) give an empty name, while majors outside the table (3, 10.1, 11) give the
// unknown-system text.
TEST(OsName, WindowsNamingTable) {
  struct Case {
    WindowsVersionFacts facts;
    const char16_t* name;
  } cases[] = {
      {{10, 0}, u"Microsoft Windows 10"},
      {{6, 3}, u"Microsoft Windows 8.1"},
      {{6, 3, kPlatformNt, 3}, u"Microsoft Windows 8.1"},
      {{4, 0, kPlatformNt}, u"Microsoft Windows NT 4.0"},
      {{4, 0, kPlatformWindows}, u"Microsoft Windows 95"},
      {{4, 10, kPlatformWindows}, u"Microsoft Windows 98"},
      {{4, 90, kPlatformWindows}, u"Microsoft Windows Me"},
      {{4, 5}, u""},
      {{5, 0}, u"Microsoft Windows 2000"},
      {{5, 1}, u"Microsoft Windows XP"},
      {{5, 2, kPlatformNt, kProductWorkstation, kProcessorAmd64}, u"Microsoft Windows XP Professional x64 Edition"},
      {{5, 2, kPlatformNt, kProductWorkstation, 0}, u"Microsoft Windows Server 2003"},
      {{5, 2, kPlatformNt, 3, kProcessorAmd64, true}, u"Microsoft Windows Server 2003 R2"},
      {{5, 2, kPlatformNt, 3, 0, false}, u"Microsoft Windows Server 2003"},
      {{5, 3}, u""},
      {{6, 0, kPlatformNt, kProductWorkstation}, u"Microsoft Windows Vista"},
      {{6, 0, kPlatformNt, 3}, u"Microsoft Windows Server 2008"},
      {{6, 1, kPlatformNt, kProductWorkstation}, u"Microsoft Windows 7"},
      {{6, 1, kPlatformNt, 2}, u"Microsoft Windows Server 2008 R2"},
      {{6, 2, kPlatformNt, kProductWorkstation}, u"Microsoft Windows 8"},
      {{6, 2, kPlatformNt, 3}, u"Microsoft Windows Server 2012"},
      {{6, 4}, u""},
      {{3, 51}, u"未知操作系统"},
      {{10, 1}, u"未知操作系统"},
      {{11, 0}, u"未知操作系统"},
  };
  for (const auto& c : cases) {
    // On a mismatch the message shows the version and product type, so the failing row can be told
    // apart.
    EXPECT_EQ(WindowsOsName(c.facts), CString(c.name))
        << c.facts.major << "." << c.facts.minor << " type " << c.facts.productType;
  }
}

TEST(OsName, IsThePrettyNameInTheAnsiCodePage) {
  std::string pretty = RunShell(
      "python3 -c 'import platform,sys; sys.stdout.write(platform.freedesktop_os_release()[\"PRETTY_NAME\"])'");
  // An empty name means Python or os-release gave nothing, and the comparison would prove nothing.
  ASSERT_FALSE(pretty.empty());
  // GetOsName returns the pretty name converted from UTF-8 into the ANSI code page, here GBK.
  EXPECT_EQ(GetOsName(), AnsiFromUtf8(pretty));
}

TEST(TimeAndIds, GuidTextHasTheWindowsShapeAndIsFresh) {
  // Groups of 8, 4, 4, 4 and 12 hex digits; only the third in lower case.
  auto hasShape = [](const std::string& g) {
    // Dashes must sit at indices 8, 13, 18 and 23; indices 14 to 17 (the third group) take
    // lower-case hex and all other digits upper case.
    static const std::string kUpper = "0123456789ABCDEF", kLower = "0123456789abcdef";
    if (g.size() != 36) return false;
    for (size_t i = 0; i < g.size(); ++i) {
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      const std::string& digits = (i > 13 && i < 18) ? kLower : kUpper;
      if (dash ? g[i] != '-' : digits.find(g[i]) == std::string::npos) return false;
    }
    return true;
  };
  std::set<std::string> seen;
  // A hundred texts, each of the right shape and all different, so none is reused.
  for (int i = 0; i < 100; ++i) {
    std::string guid = Utf8FromWString(CreateGuidText().Str());
    EXPECT_TRUE(hasShape(guid)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(TimeAndIds, NumbersAndClock) {
  // The smallest int64 is written as -9223372036854775807 - 1 because 9223372036854775808 does not
  // fit in a signed 64-bit literal.
  EXPECT_EQ(FormatInt64(-9223372036854775807LL - 1), CString(u"-9223372036854775808"));
  EXPECT_EQ(FormatInt64(0), CString(u"0"));
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // Both clocks must stay within two seconds of time(), so a second that turns over between the
  // two reads is allowed for.
  EXPECT_LE(std::abs(GetCurrentTime64() - now), 2);
  EXPECT_LE(std::abs(Time64() - now), 2);
}

TEST(ProcessHelpers, TheCallerListsItselfAndSurvivesItsOwnName) {
  std::vector<process::ProcessEntry> list;
  EnumProcesses(list);
  bool self = false;
  // The list must hold this process under its own pid and the bare file name of its executable.
  for (const auto& e : list) self = self || (e.pid == getpid() && e.exeName == "foundation_util_test");
  EXPECT_TRUE(self);
  // The process is still running afterwards, so this call, with its own name in capitals, must not
  // end it.
  KillProcessesByExeName(u"FOUNDATION_UTIL_TEST");
  KillProcessesByExeName(GetModulePath());  // a path is no executable name: nothing happens
  SUCCEED() << "still running";
}

}  // namespace
