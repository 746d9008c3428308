/*
 * Tests helpers that the setup programs share: the named-mutex probe for a running instance, the
 * temporary folder taken from TMPDIR, the process snapshot and the executable's folder, and the
 * conversion of UTF-8 text and files to ANSI.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/process/NamedMutex.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "setup_common/program/SetupProcess.h"
#include "setup_common/program/SetupText.h"

namespace {

using testing_support::PathText;
using testing_support::TempDir;

TEST(SetupProcess, InstanceProbeLeavesNoMutexBehind) {
  // The name ends in a letter taken from the process id, so concurrent test runs are less likely
  // to share the same mutex.
  CString name = u"student@Instance-probe-" + CString(std::u16string(1, u'a' + (getpid() % 26)));
  EXPECT_FALSE(IsInstanceRunning(name));
  EXPECT_FALSE(IsInstanceRunning(name));  // the first probe held nothing afterwards
  process::NamedMutex held;
  ASSERT_EQ(held.Create(text::Utf8FromCString(name)), process::NamedMutex::Result::Created);
  // While another holder owns the mutex the probe reports an instance running; once it is
  // released, it reports none.
  EXPECT_TRUE(IsInstanceRunning(name));
  held.Release();
  EXPECT_FALSE(IsInstanceRunning(name));
}

TEST(SetupProcess, TempFolderLosesOneTrailingSlash) {
  // The value is copied into a string because setenv may invalidate the pointer that getenv
  // returned.
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp/x/", 1);
  EXPECT_EQ(GetTempFolder(), u"/var/tmp/x");
  setenv("TMPDIR", "/var/tmp/x", 1);
  EXPECT_EQ(GetTempFolder(), u"/var/tmp/x");
  unsetenv("TMPDIR");
  // With TMPDIR unset, the folder falls back to /tmp.
  EXPECT_EQ(GetTempFolder(), u"/tmp");
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}

TEST(SetupProcess, SnapshotListsThisProcess) {
  bool found = false;
  for (const auto& entry : SnapshotProcesses()) found = found || entry.pid == getpid();
  EXPECT_TRUE(found);
  EXPECT_FALSE(GetExeFolder().IsEmpty());
  // The executable's folder carries no trailing slash.
  EXPECT_NE(GetExeFolder()[GetExeFolder().GetLength() - 1], u'/');
}

TEST(SetupText, ByteOrderMarkAndAnsiConversion) {
  EXPECT_EQ(AnsiFromUtf8SkipBom("\xEF\xBB\xBF"), "");
  EXPECT_EQ(AnsiFromUtf8SkipBom(nullptr), "");
  EXPECT_EQ(AnsiFromUtf8Text(nullptr), "");
  // "中" is D6 D0 in GBK.
  EXPECT_EQ(AnsiFromUtf8SkipBom("\xEF\xBB\xBF\xE4\xB8\xAD"), "\xD6\xD0");
  EXPECT_EQ(AnsiFromUtf8Text("\xEF\xBB\xBF"
                             "a"),
            "?a");  // the mark is kept and has no GBK form

  TempDir dir;
  testing_support::WriteBytes(dir / "p.json", "\xEF\xBB\xBF{\"a\":\"\xE4\xB8\xAD\"}");
  // The file's byte order mark is dropped and the rest converted; a missing file gives an empty
  // string.
  EXPECT_EQ(ReadTextFileAsAnsi(PathText(dir / "p.json")), "{\"a\":\"\xD6\xD0\"}");
  EXPECT_EQ(ReadTextFileAsAnsi(PathText(dir / "missing.json")), "");
}

}  // namespace
