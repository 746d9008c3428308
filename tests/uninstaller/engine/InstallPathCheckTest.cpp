/*
 * Tests two uninstaller helpers: IsPlainAbsolutePath against a table of paths, and CountFiles
 * against a tree built in a temporary folder.
 */
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "uninstaller/engine/CountFiles.h"
#include "uninstaller/engine/InstallPathCheck.h"
#include "tests/support/PathText.h"

namespace {

TEST(InstallPathCheck, OnlyPlainAbsolutePathsOtherThanTheRootQualify) {
  struct Case {
    const char16_t* path;
    bool plain;
  };
  // Trailing slashes and letter case pass; empty input, the root, relative paths, doubled slashes
  // and "." or ".." segments fail.
  const Case cases[] = {
      {u"/opt/lumo/student", true},
      {u"/opt/lumo/STUDENT/", true},
      {u"/student", true},
      {u"/home/user", true},
      {u"", false},
      {u"/", false},
      {u"//", false},
      {u"student", false},
      {u"opt/student", false},
      {u"/opt//student", false},
      {u"/opt/../student", false},
      {u"/opt/./student", false},
      {u"/opt/student/..", false},
  };
  for (const Case& c : cases) {
    // The UTF-8 path names the failing case.
    EXPECT_EQ(IsPlainAbsolutePath(c.path), c.plain) << text::Utf8FromCString(c.path);
  }
}

TEST(CountFiles, CountsFilesAndLinksAtAnyDepthButNoFolders) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "tree/a", "a");
  testing_support::WriteBytes(dir / "tree/sub/b", "b");
  testing_support::WriteBytes(dir / "outside/c", "c");
  testing_support::WriteBytes(dir / "outside/d", "d");
  std::filesystem::create_directories(dir / "tree/empty");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "tree/link");
  // Counting adds to the value passed in: 5 plus a, sub/b and the link gives 8, so the link counts
  // once without reaching c or d, and folders add nothing.
  int counter = 5;
  EXPECT_TRUE(CountFiles(testing_support::PathText(dir / "tree") + u"/", counter));
  EXPECT_EQ(counter, 5 + 3);
  // Empty, missing and linked roots fail, leaving the counter at 8.
  EXPECT_FALSE(CountFiles(u"", counter));
  EXPECT_FALSE(CountFiles(testing_support::PathText(dir / "missing"), counter));
  EXPECT_FALSE(CountFiles(testing_support::PathText(dir / "tree/link"), counter));
  EXPECT_EQ(counter, 8);
}

}  // namespace
