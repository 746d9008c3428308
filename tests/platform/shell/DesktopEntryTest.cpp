/*
 * Tests DesktopEntryText and WriteDesktopEntry. Exec must quote every argument and escape what the
 * desktop entry format reserves. An Icon line appears only when an icon file sits beside the
 * program. Writing must replace an existing file with a single 0755 file. desktop-file-validate
 * checks each written file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/shell/DesktopEntry.h"
#include "tests/support/TempDir.h"

using namespace shell;
using testing_support::ReadBytes;
using testing_support::RunShell;

namespace {

TEST(DesktopEntry, ExecQuotesEveryArgumentAndEscapesWhatTheFormatReserves) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string exec;  // as it stands in the file
  };
  const Case cases[] = {
      {"/opt/lumo/student/Lumova", {}, "\"/opt/lumo/student/Lumova\""},
      {"/opt/a b/考试", {"AppPath=/x y"}, "\"/opt/a b/考试\" \"AppPath=/x y\""},
      {"/p",
       {"100%", "$HOME", "`id`", "say \"hi\""},
       "\"/p\" \"100%%\" \"\\\\$HOME\" \"\\\\`id\\\\`\" \"say \\\\\"hi\\\\\"\""},
      {"/p", {"a\\b"}, "\"/p\" \"a\\\\\\\\b\""},
  };
  testing_support::TempDir dir;
  int index = 0;
  for (const Case& c : cases) {
    // The last field is empty here, while the file written below gets text with a newline in it,
    // which must still validate.
    std::string text = DesktopEntryText({"Lumo考试", c.program, c.args, ""});
    // The newlines on both sides make sure Exec is a whole line, not part of one.
    EXPECT_NE(text.find("\nExec=" + c.exec + "\n"), std::string::npos) << text;
    auto path = dir / ("case" + std::to_string(index++) + ".desktop");
    ASSERT_TRUE(WriteDesktopEntry(path.string(), {"Lumo考试", c.program, c.args, "说明\nline"}));
    int status = -1;
    std::string report = RunShell("desktop-file-validate '" + path.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report << ReadBytes(path);
  }
}

// A link shows the icon installed beside its program; a program without one
// gives a link without an icon.
TEST(DesktopEntry, TheLinkShowsTheIconInstalledBesideItsProgram) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "with icon");
  std::filesystem::create_directories(dir / "without");
  testing_support::WriteBytes(dir / "with icon" / kProgramIconName, "\x89PNG");
  std::filesystem::create_directories(dir / "without" / kProgramIconName);  // a folder is no icon
  struct Case {
    std::filesystem::path program;
    std::string icon;  // the Icon= line, empty: none
  };
  // When there is an icon, the Icon line holds the absolute path of icon.png beside the program.
  // Without one, no Icon line may appear at all.
  const Case cases[] = {{dir / "with icon" / "Lumova", "\nIcon=" + (dir / "with icon" / "icon.png").string() + "\n"},
                        {dir / "without" / "Lumova", ""}};
  int index = 0;
  for (const Case& c : cases) {
    auto path = dir / ("link" + std::to_string(index++) + ".desktop");
    ASSERT_TRUE(WriteDesktopEntry(path.string(), {"Lumo考试", c.program.string(), {}, ""}));
    const std::string text = ReadBytes(path);
    if (c.icon.empty()) {
      EXPECT_EQ(text.find("Icon="), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find(c.icon), std::string::npos) << text;
    }
    int status = -1;
    std::string report = RunShell("desktop-file-validate '" + path.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report << text;
  }
}

TEST(DesktopEntry, WritingReplacesTheLinkAndMakesItExecutable) {
  testing_support::TempDir dir;
  auto path = (dir / "Lumo考试.desktop").string();
  ASSERT_TRUE(WriteDesktopEntry(path, {"old", "/old", {}, ""}));
  // The second write must replace the first, so "/old" may no longer appear.
  ASSERT_TRUE(WriteDesktopEntry(path, {"new", "/new", {}, ""}));
  EXPECT_EQ(ReadBytes(path).find("/old"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // All users get the execute bits on the link.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // Only the link is left in the folder, so replacing it leaves no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
