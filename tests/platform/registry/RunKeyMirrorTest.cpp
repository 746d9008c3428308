/*
 * Tests that string values of the Run key are mirrored as autostart desktop entries. Each file is
 * named from its value name, percent-encoded, and each entry gets a quoted Exec line. Non-string
 * values, other keys and foreign files in the autostart folder are left alone. Deleting a value,
 * or the key, takes away its files. Folders the mirror creates get mode 0755 whatever the umask,
 * and SplitRunCommand turns a command line into a program and its arguments.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "tests/platform/registry/RegistryFixture.h"

using namespace registry;
using testing_support::ReadBytes;
using testing_support::RunShell;

namespace {

class RunKeyMirrorTest : public RegistryFixture {};

TEST_F(RunKeyMirrorTest, RunValuesBecomeValidAutostartEntriesAndGoWithTheirValues) {
  RegistryKey run;
  // Spelled in lowercase, this is still the mirrored key, because key names match in any case.
  ASSERT_TRUE(run.Create(Hive::LocalMachine, u"software\\microsoft\\windows\\currentversion\\run"));
  // An unquoted path with a space stays one program and is quoted whole in Exec.
  ASSERT_TRUE(run.SetString(u"student", u"/opt/lumo dir/student/Lumova"));
  // The quoted program is followed by two arguments, and Exec quotes each one separately.
  ASSERT_TRUE(run.SetString(u"考试 tool", u"\"/opt/x/tool\" -a b"));
  ASSERT_TRUE(run.SetQword(u"number", 5));  // not a command: no entry

  auto student = m_dir / "autostart/lumova-run-student.desktop";
  auto tool = m_dir / "autostart" / AutostartFileName(u"考试 tool");
  // The space becomes %20 and each UTF-8 byte of the non-ASCII name becomes its own %XX, behind
  // the lumova-run- prefix.
  EXPECT_EQ(tool.filename().string(), "lumova-run-%E8%80%83%E8%AF%95%20tool.desktop");
  ASSERT_TRUE(std::filesystem::exists(student));
  ASSERT_TRUE(std::filesystem::exists(tool));
  EXPECT_NE(ReadBytes(student).find("Exec=\"/opt/lumo dir/student/Lumova\"\n"), std::string::npos);
  EXPECT_NE(ReadBytes(tool).find("Exec=\"/opt/x/tool\" \"-a\" \"b\"\n"), std::string::npos);
  int status = -1;
  std::string report =
      RunShell("desktop-file-validate '" + student.string() + "' '" + tool.string() + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << report;
  // Exactly two files exist, because the qword value made no entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "autostart"), {}), 2);

  // Deleting with the name in another case still removes the student entry, and the tool entry
  // stays.
  ASSERT_TRUE(run.DeleteValue(u"STUDENT"));
  EXPECT_FALSE(std::filesystem::exists(student));
  EXPECT_TRUE(std::filesystem::exists(tool));
  ASSERT_TRUE(run.DeleteValue(u"number"));
  ASSERT_TRUE(run.DeleteValue(u"考试 tool"));
  ASSERT_TRUE(DeleteKey(Hive::LocalMachine, kRunKeyPath));
  // Once the remaining values and then the key are deleted, no entry for the tool is left.
  EXPECT_FALSE(std::filesystem::exists(tool));
}

TEST_F(RunKeyMirrorTest, OtherKeysAndForeignAutostartFilesAreLeftAlone) {
  testing_support::WriteBytes(m_dir / "autostart/other.desktop", "x");
  RegistryKey other;
  // RunOnce is a different key from Run, so its string value must not make an entry.
  ASSERT_TRUE(other.Create(Hive::LocalMachine, u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"));
  ASSERT_TRUE(other.SetString(u"student", u"/x"));
  RegistryKey run;
  ASSERT_TRUE(run.Create(Hive::LocalMachine, kRunKeyPath));
  ASSERT_TRUE(run.SetString(u"a", u"/a"));
  ASSERT_TRUE(run.DeleteValue(u"a"));
  EXPECT_EQ(ReadBytes(m_dir / "autostart/other.desktop"), "x");
  // Only the foreign file is left: RunOnce made nothing, and Run's entry for "a" went with its
  // value.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir / "autostart"), {}), 1);
}

// A setup program run by root with umask 077 makes the folders every user's
// desktop session and client read: each one it makes is 0755.
TEST_F(RunKeyMirrorTest, FoldersMadeUnderUmask077AreReadableByAll) {
  // The folder does not exist yet, so the code under test has to create etc, etc/xdg and
  // etc/xdg/autostart.
  setenv("LUMOVA_AUTOSTART_DIR", (m_dir / "etc/xdg/autostart").c_str(), 1);
  // Under umask 077 new folders would otherwise come out 0700.
  const mode_t previous = umask(077);
  RegistryKey run;
  // The result is kept and umask restored before ASSERT_TRUE, so a failed assertion cannot return
  // early and leave umask at 077.
  const bool created = run.Create(Hive::LocalMachine, kRunKeyPath).Ok() && run.SetString(u"student", u"/opt/x").Ok();
  umask(previous);
  ASSERT_TRUE(created);
  auto modeOf = [](const std::filesystem::path& path) {
    struct stat st {};
    // lstat does not follow links, and the 07777 mask keeps the setuid, setgid and sticky bits, so
    // any extra bit fails the check. A missing path gives 0.
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  for (const char* folder : {"etc", "etc/xdg", "etc/xdg/autostart", "registry", "registry/HKLM",
                             "registry/HKLM/Software/Microsoft/Windows/CurrentVersion/Run"}) {
    EXPECT_EQ(modeOf(m_dir / folder), 0755u) << folder;
  }
  // The entry file itself is also 0755.
  EXPECT_EQ(modeOf(m_dir / "etc/xdg/autostart/lumova-run-student.desktop"), 0755u);
}

TEST(RunCommandSplit, WindowsCommandLinesGiveProgramAndArguments) {
  struct Case {
    const char16_t* command;
    std::string program;
    std::vector<std::string> args;
  };
  // An unquoted command is taken whole as the program, even with spaces. A quoted program is
  // followed by arguments split on runs of spaces. An unterminated quote runs to the end, and
  // blank text gives an empty program.
  const Case cases[] = {
      {u"/opt/lumo/student/Lumova", "/opt/lumo/student/Lumova", {}},
      {u"/opt/lumo dir/Lumova", "/opt/lumo dir/Lumova", {}},
      {u"  \"/opt/a b/c\"  -x   y ", "/opt/a b/c", {"-x", "y"}},
      {u"\"/unterminated", "/unterminated", {}},
      {u"   ", "", {}},
  };
  for (const Case& c : cases) {
    std::string program;
    std::vector<std::string> args;
    SplitRunCommand(c.command, program, args);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(args, c.args);
  }
}

}  // namespace
