/*
 * Tests for the desktop-side helpers. CreateShellLink writes .desktop files into a folder, checked
 * by their text and by desktop-file-validate. The pin verbs of RunShellVerb only log that they
 * were skipped. GetDesktopFolder and GetQuickLaunchFolder are derived from HOME, which one test
 * swaps and restores; FileExists is checked alongside them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/log/CLogFile.h"
#include "installer/registry/ShellLinks.h"
#include "installer/registry/SpecialFolders.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;

namespace {

TEST(ShellLinks, LinksAreValidDesktopEntriesNamedWithoutTheirSuffix) {
  testing_support::TempDir dir;
  CString target = PathText(dir / "opt dir/student/Lumova");
  ASSERT_TRUE(CreateShellLink(target, PathText(dir.Path()), u"卸载Lumo考试.desktop", u"", SW_SHOWNORMAL, 0));
  // The second call writes the same file again and must also succeed.
  ASSERT_TRUE(CreateShellLink(target, PathText(dir.Path()), u"卸载Lumo考试.desktop", u"again", SW_SHOWNORMAL, 7));
  std::string text = ReadBytes(dir / "卸载Lumo考试.desktop");
  EXPECT_NE(text.find("\nName=卸载Lumo考试\n"), std::string::npos) << text;
  // The target is quoted in Exec because its path contains a space ("opt dir").
  EXPECT_NE(text.find("\nExec=\"" + (dir / "opt dir/student/Lumova").string() + "\"\n"), std::string::npos) << text;
  int status = -1;
  std::string report =
      RunShell("desktop-file-validate '" + (dir / "卸载Lumo考试.desktop").string() + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << report;
  // An empty folder or a nonexistent one makes CreateShellLink fail.
  EXPECT_FALSE(CreateShellLink(target, u"", u"x.desktop", u"", SW_SHOWNORMAL, 0));
  EXPECT_FALSE(CreateShellLink(target, PathText(dir / "missing"), u"x.desktop", u"", SW_SHOWNORMAL, 0));
}

TEST(ShellLinks, PinsDoNothingAndSaySoInTheLog) {
  testing_support::TempDir dir;
  // Without the switch-file requirement the log opens, so the skipped verbs leave lines to find.
  TheLogFile().SetRequireSwitchFile(false);
  ASSERT_TRUE(TheLogFile().Open(PathText(dir / "log/setup.txt")));
  EXPECT_FALSE(RunShellVerb(u"taskbarpin", PathText(dir / "Lumo考试.desktop")));
  EXPECT_FALSE(RunShellVerb(u"startunpin", PathText(dir / "Lumo考试")));
  std::string log = ReadBytes(dir / "log/setup.txt");
  EXPECT_NE(log.find("skipped: taskbarpin"), std::string::npos) << log;
  EXPECT_NE(log.find("skipped: startunpin"), std::string::npos) << log;
  EXPECT_EQ(GetWindowsMajorVersion(), 10);
}

TEST(SpecialFolders, FoldersFollowTheUsersEnvironment) {
  testing_support::TempDir dir;
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  setenv("HOME", dir.Path().c_str(), 1);
  CString desktop;
  CString quickLaunch;
  ASSERT_TRUE(GetDesktopFolder(desktop));
  ASSERT_TRUE(GetQuickLaunchFolder(quickLaunch));
  EXPECT_EQ(desktop, PathText(dir / "Desktop"));
  // Only the suffix is fixed; the part before it is not checked.
  EXPECT_EQ(quickLaunch.Right(13), CString(u"/Quick Launch"));
  EXPECT_TRUE(FileExists(PathText(dir.Path())));
  EXPECT_FALSE(FileExists(PathText(dir / "missing")));
  EXPECT_FALSE(FileExists(u""));
  // Puts HOME back so later tests see the user's environment.
  setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
