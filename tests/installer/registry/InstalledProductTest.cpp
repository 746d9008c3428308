/*
 * Tests reading a product's uninstall entry from a registry kept in a temporary directory, and the
 * helpers around it. SetUp points LUMOVA_REGISTRY_ROOT at the fixture's temporary folder, so every
 * key the tests create lands there. TearDown removes the variable again. Entry creates the key
 * that UninstallEntryPath gives for a name. The tests then write values into it and check
 * QueryInstalledProduct, DeleteRegistryTree, IsPlainName and SetupProductNamesFrom.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "installer/registry/InstalledProduct.h"
#include "installer/registry/RegistryTree.h"
#include "installer/registry/SetupProductNames.h"
#include "setup_common/config/CSetupProjectController.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/TempDir.h"

using namespace registry;

namespace {

class InstalledProductTest : public ::testing::Test {
 protected:
  // The variable must be set before any key is created, so each test's keys stay inside its own
  // temporary folder.
  void SetUp() override { setenv("LUMOVA_REGISTRY_ROOT", (m_dir / "registry").c_str(), 1); }
  void TearDown() override { unsetenv("LUMOVA_REGISTRY_ROOT"); }

  RegistryKey Entry(const CString& name) {
    RegistryKey key;
    // EXPECT rather than ASSERT because the helper returns a value; a failed Create is recorded
    // and the key is still returned.
    EXPECT_TRUE(key.Create(Hive::LocalMachine, UninstallEntryPath(name)));
    return key;
  }

  testing_support::TempDir m_dir;
};

// A REG_EXPAND_SZ DisplayName reads as empty, so only plain string values are taken. Both the
// value names and the lookup name ("STUDENT" for "student") match ignoring case.
TEST_F(InstalledProductTest, OnlyTextValuesOfTheKnownNamesAreReadIgnoringCase) {
  RegistryKey key = Entry(u"student");
  key.SetValue(u"DisplayName", REG_EXPAND_SZ, StringValueBytes(u"Expand"));
  key.SetString(u"publisher", u"Pub");
  key.SetString(u"INSTALLPATH", u"/opt/lumo/student");
  key.SetString(u"DisplayVersion", u"1.03.055.00");
  key.SetString(u"InstallDate", u"2026-03-05 14:07:09");
  key.SetQword(u"EstimatedSize", 5);
  key.SetString(u"Other", u"x");
  InstalledProductInfo info;
  ASSERT_TRUE(QueryInstalledProduct(u"STUDENT", info));
  EXPECT_EQ(info.DisplayName, CString());
  EXPECT_EQ(info.Publisher, CString(u"Pub"));
  EXPECT_EQ(info.InstallPath, CString(u"/opt/lumo/student"));
  EXPECT_EQ(info.DisplayVersion, CString(u"1.03.055.00"));
  EXPECT_EQ(info.InstallDate, CString(u"2026-03-05 14:07:09"));
}

// DisplayName is read, then the 300-character Publisher leaves both itself and InstallPath empty.
// Reading stops at the long value instead of skipping it.
TEST_F(InstalledProductTest, AValueTooLongForTheReaderEndsTheReading) {
  RegistryKey key = Entry(u"student");
  key.SetString(u"DisplayName", u"Lumova");
  key.SetString(u"Publisher", CString(u'P', 300));
  key.SetString(u"InstallPath", u"/opt/lumo/student");
  InstalledProductInfo info;
  ASSERT_TRUE(QueryInstalledProduct(u"student", info));
  EXPECT_EQ(info.DisplayName, CString(u"Lumova"));
  EXPECT_TRUE(info.Publisher.IsEmpty());
  EXPECT_TRUE(info.InstallPath.IsEmpty());
  // 259 characters and the zero still fit.
  key.SetString(u"Publisher", CString(u'P', 259));
  // The same info object is reused, and InstallPath now filled shows that reading went past
  // Publisher.
  ASSERT_TRUE(QueryInstalledProduct(u"student", info));
  EXPECT_EQ(info.InstallPath, CString(u"/opt/lumo/student"));
}

TEST_F(InstalledProductTest, NamesThatAreNoSingleEntryReadNothing) {
  // Values on the Uninstall key itself must not pass for a product's entry.
  RegistryKey uninstall;
  ASSERT_TRUE(uninstall.Create(Hive::LocalMachine, kUninstallKeyPath));
  uninstall.SetString(u"DisplayName", u"Lumova");
  Entry(u"student").SetString(u"DisplayName", u"Lumova");
  InstalledProductInfo info;
  info.DisplayName = u"unchanged";
  // Each name fails and leaves info untouched. "" or ".." would reach the Uninstall key's own
  // values, "missing" has no entry, and the rest hold separators.
  for (const char16_t* name : {u"", u"missing", u"..", u"student\\..", u"x/y"}) {
    EXPECT_FALSE(QueryInstalledProduct(name, info));
    EXPECT_EQ(info.DisplayName, CString(u"unchanged"));
  }
}

TEST_F(InstalledProductTest, DeleteRegistryTreeRemovesTwoLevelsOfSubkeysAndLeavesSiblings) {
  Entry(u"student\\a\\deep").SetString(u"v", u"1");
  Entry(u"student\\b").SetString(u"v", u"2");
  Entry(u"student").SetString(u"DisplayName", u"Lumova");
  Entry(u"sibling").SetString(u"DisplayName", u"Other");
  // The value under student\a\deep sits two levels down and must go as well.
  DeleteRegistryTree(Hive::LocalMachine, UninstallEntryPath(u"student"));
  RegistryKey key;
  EXPECT_EQ(key.Open(Hive::LocalMachine, UninstallEntryPath(u"student")).error, ENOENT);
  EXPECT_TRUE(key.Open(Hive::LocalMachine, UninstallEntryPath(u"sibling")));
  // A missing entry is no error, and the parent Uninstall key survives both deletions.
  DeleteRegistryTree(Hive::LocalMachine, UninstallEntryPath(u"missing"));  // nothing to do
  EXPECT_TRUE(key.Open(Hive::LocalMachine, kUninstallKeyPath));
}

TEST(PlainName, OnlySingleNamesPass) {
  for (const char16_t* name : {u"student", u"Lumo考试", u"a b", u".hidden"}) EXPECT_TRUE(IsPlainName(name));
  // Besides separators and dot names, drive-like "C:" and an embedded newline are refused.
  for (const char16_t* name : {u"", u".", u"..", u"a/b", u"a\\b", u"C:", u"a\nb"}) EXPECT_FALSE(IsPlainName(name));
}

}  // namespace

namespace {

TEST(SetupProductNames, ComeFromTheSetupConfiguration) {
  CSetupProjectController config;
  // The configuration text starts with a UTF-8 byte order mark, which ParseConfig must accept;
  // "regpublisher" fills the publisher field.
  ASSERT_TRUE(
      config.ParseConfig("\xEF\xBB\xBF{\"projectname\":\"student\",\"appname\":\"Lumova\",\"brandname\":\"Lumo考试\","
                         "\"regpublisher\":\"Pub\"}"));
  SetupProductNames names = SetupProductNamesFrom(config);
  EXPECT_EQ(names.projectName, CString(u"student"));
  EXPECT_EQ(names.appName, CString(u"Lumova"));
  EXPECT_EQ(names.brandName, CString(u"Lumo考试"));
  EXPECT_EQ(names.publisher, CString(u"Pub"));
}

}  // namespace
