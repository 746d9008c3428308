/*
 * Tests the registry store, which keeps each key as a folder under the fixture's root and each
 * key's values in a `.values` text file in that folder. Values have to come back byte for byte and
 * in the order they were written. Key and value names match in any case but keep the spelling they
 * were first written with. Paths that could lead out of the store are refused, only keys without
 * subkeys can be deleted, and a values file that cannot be parsed blocks both reads and writes.
 * Writers on two threads must not lose each other's values, and only root may change LocalMachine.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryStore.h"
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/support/PathText.h"

using namespace registry;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

// Written with backslashes; the store puts it at the matching slash-separated folder under
// registry/HKLM, where the first test reads its values file.
constexpr char16_t kUninstall[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\student";

class RegistryKeyTest : public RegistryFixture {};

TEST_F(RegistryKeyTest, EveryValueTypeSurvivesAReopenWithItsBytesAndOrder) {
  struct Case {
    CString name;
    DWORD type;
    std::string data;
  };
  // Covers the hard cases: quotes, backslash, tab and non-ASCII text; binary data with a zero,
  // 0xff, a newline, a quote and '='; REG_SZ data without a terminator and with zeros inside;
  // empty data; and a name that holds a newline.
  const std::vector<Case> cases = {
      {u"DisplayName", REG_SZ, StringValueBytes(u"Lumo考试 \"quoted\" \\ tab\t")},
      {u"Path", REG_EXPAND_SZ, StringValueBytes(u"%ProgramFiles%\\x")},
      {u"Flags", REG_DWORD, DwordValueBytes(0x80000001u)},
      {u"EstimatedSize", REG_QWORD, QwordValueBytes(137825133ull)},
      {u"Blob", REG_BINARY, std::string("\0\xff\n\"=", 5)},
      {u"NoTerminator", REG_SZ, std::string("a\0b", 3)},
      {u"InnerZero", REG_SZ, std::string("a\0\0\0b\0\0\0", 8)},
      {u"Empty", REG_BINARY, std::string()},
      {u"名字\n", REG_SZ, StringValueBytes(u"")},
  };
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, kUninstall));
  // Values are written in the order of cases, and that same order is required when they are read
  // back.
  for (const Case& c : cases) ASSERT_TRUE(key.SetValue(c.name, c.type, c.data));

  RegistryKey reopened;
  ASSERT_TRUE(reopened.Open(Hive::LocalMachine, kUninstall));
  std::vector<RegistryValue> values;
  ASSERT_TRUE(reopened.ReadValues(values));
  // An equal count shows that no value was lost or merged with another before the checks go case
  // by case.
  ASSERT_EQ(values.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(text::Utf8FromCString(cases[i].name));
    EXPECT_EQ(values[i].name, cases[i].name);
    EXPECT_EQ(values[i].type, cases[i].type);
    EXPECT_EQ(values[i].data, cases[i].data);
  }
  // The LocalMachine hive maps to the HKLM folder, and each backslash in the key path becomes a
  // folder level.
  std::string file =
      ReadBytes(m_dir / "registry/HKLM/Software/Microsoft/Windows/CurrentVersion/Uninstall/student/.values");
  // Worked example: 137825133 is 0x08370B6D, so a qword is written as 16 zero-padded lowercase hex
  // digits, and the dword 0x80000001 as 8 digits.
  EXPECT_NE(file.find("\"EstimatedSize\"=qword:0000000008370b6d\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\"Flags\"=dword:80000001\n"), std::string::npos) << file;
}

TEST_F(RegistryKeyTest, KeyAndValueNamesCompareIgnoringCaseAndKeepTheirFirstSpelling) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"Software\\Lumova"));
  ASSERT_TRUE(key.SetString(u"DisplayName", u"one"));
  ASSERT_TRUE(key.SetString(u"Other", u"x"));
  // DISPLAYNAME replaces the value that was first written as DisplayName. The count stays at 2,
  // and the first spelling and position are kept with the data "two".
  ASSERT_TRUE(key.SetString(u"DISPLAYNAME", u"two"));

  RegistryKey upper;
  // Open matches the key whatever its case and accepts forward slashes as separators.
  ASSERT_TRUE(upper.Open(Hive::LocalMachine, u"SOFTWARE/lumova"));
  std::vector<RegistryValue> values;
  ASSERT_TRUE(upper.ReadValues(values));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, CString(u"DisplayName"));
  EXPECT_EQ(TextOfValueBytes(values[0].data), CString(u"two"));
  RegistryValue value;
  ASSERT_TRUE(upper.QueryValue(u"displayname", value));
  // A value that is not there is reported as ENOENT in the result's error field.
  EXPECT_EQ(upper.QueryValue(u"missing", value).error, ENOENT);

  // Creating the key again under another spelling opens the same folder.
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"software\\LUMOVA"));
  std::vector<CString> subKeys;
  RegistryKey software;
  ASSERT_TRUE(software.Open(Hive::LocalMachine, u"Software"));
  ASSERT_TRUE(software.ListSubKeys(subKeys));
  // Only one subkey is listed, under the spelling it was first created with.
  EXPECT_EQ(subKeys, std::vector<CString>{u"Lumova"});
}

TEST_F(RegistryKeyTest, KeyNamesThatWouldLeaveTheStoreAreRefused) {
  // Each path has a "." or ".." component or a component that spells the values file name in some
  // case. Create and DeleteKey must both refuse it with EINVAL.
  for (const char16_t* path : {u"..", u"Software\\..\\..\\etc", u"a/./b", u"Software\\.VALUES"}) {
    RegistryKey key;
    EXPECT_EQ(key.Create(Hive::LocalMachine, path).error, EINVAL) << text::Utf8FromCString(path);
    EXPECT_EQ(DeleteKey(Hive::LocalMachine, path).error, EINVAL);
  }
  RegistryKey zero;
  // The length 3 is given explicitly so the NUL stays inside the name instead of ending it.
  EXPECT_EQ(zero.Create(Hive::LocalMachine, CString(u"a\0b", 3)).error, EINVAL);
  // Shows that no refused path created anything outside the store.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "etc"));
  EXPECT_EQ(DeleteKey(Hive::LocalMachine, u"").error, EINVAL);
}

TEST_F(RegistryKeyTest, DeleteKeyRemovesOnlyKeysWithoutSubkeys) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"A\\B"));
  ASSERT_TRUE(key.SetString(u"v", u"1"));
  // A still holds the subkey B, so it is refused even when named in another case.
  EXPECT_EQ(DeleteKey(Hive::LocalMachine, u"a").error, ENOTEMPTY);
  EXPECT_TRUE(DeleteKey(Hive::LocalMachine, u"a\\b"));
  // The key this object has open is gone, so a write reports ENOENT instead of creating the key
  // again.
  EXPECT_EQ(key.SetString(u"v", u"2").error, ENOENT);  // its key is gone
  // Deleting the same key a second time is an error, not a silent success.
  EXPECT_EQ(DeleteKey(Hive::LocalMachine, u"a\\b").error, ENOENT);
  EXPECT_TRUE(DeleteKey(Hive::LocalMachine, u"A"));
  EXPECT_EQ(key.Open(Hive::LocalMachine, u"A").error, ENOENT);
}

TEST_F(RegistryKeyTest, AValuesFileThatCannotBeReadIsNeitherUsedNorOverwritten) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"Broken"));
  auto path = m_dir / "registry/HKLM/Broken/.values";
  // The first line parses, but the second has an unknown type, so the whole file counts as
  // unreadable.
  WriteBytes(path, "\"A\"=sz:\"ok\"\n\"B\"=nonsense\n");
  std::vector<RegistryValue> values;
  EXPECT_EQ(key.ReadValues(values).error, EILSEQ);
  // The write is refused too, because saving a value would mean rewriting the file without the
  // line it could not parse.
  EXPECT_EQ(key.SetString(u"C", u"new").error, EILSEQ);
  EXPECT_EQ(ReadBytes(path), "\"A\"=sz:\"ok\"\n\"B\"=nonsense\n");
}

// Each thread opens its own RegistryKey and adds 40 values with distinct names. All 80 are
// expected, so every SetQword must add to the file as it stands at that moment and not to an older
// copy of it.
TEST_F(RegistryKeyTest, ConcurrentWritersToOneKeyKeepEveryValue) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"Busy"));
  auto writer = [](char16_t prefix) {
    RegistryKey own;
    // If Open fails, the writer just returns, and the missing values then fail the count.
    if (!own.Open(Hive::LocalMachine, u"Busy")) return;
    for (int i = 0; i < 40; ++i) {
      CString name;
      // Names run a0 to a39 and b0 to b39, so no two writes share a name.
      name.Format(u"%c%d", prefix, i);
      own.SetQword(name, static_cast<std::uint64_t>(i));
    }
  };
  std::thread a(writer, u'a');
  std::thread b(writer, u'b');
  a.join();
  b.join();
  std::vector<RegistryValue> values;
  ASSERT_TRUE(key.ReadValues(values));
  EXPECT_EQ(values.size(), 80u);
}

TEST_F(RegistryKeyTest, OnlyRootMayChangeTheLocalMachineKeys) {
  RegistryKey key;
  ASSERT_TRUE(key.Create(Hive::LocalMachine, u"Software\\Run"));
  // When not run as root, the test can only check that a write is refused with EACCES.
  if (geteuid() != 0) {
    EXPECT_EQ(key.SetString(u"x", u"y").error, EACCES);
    return;
  }
  // A child that gives up root (and can still read the store) tries every
  // kind of change.
  std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
  // Only the child gives up root, so the test process can check the key afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Sets the real, effective and saved uid, so the child cannot take root back. Exit code 10
    // marks a failed switch.
    if (setresuid(65534, 65534, 65534) != 0) _exit(10);
    RegistryKey mine;
    mine.Open(Hive::LocalMachine, u"Software\\Run");
    int failures = 0;
    failures += mine.SetString(u"x", u"y").error == EACCES;
    failures += mine.DeleteValue(u"x").error == EACCES;
    failures += RegistryKey().Create(Hive::LocalMachine, u"Software\\New").error == EACCES;
    failures += DeleteKey(Hive::LocalMachine, u"Software\\Run").error == EACCES;
    // _exit skips the exit handlers inherited from the test process. Exit code 0 means all 4
    // changes were refused, and 20 plus n means only n were.
    _exit(failures == 4 ? 0 : 20 + failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The key still opens, so the child's DeleteKey changed nothing.
  EXPECT_TRUE(key.Open(Hive::LocalMachine, u"Software\\Run"));
}

}  // namespace
