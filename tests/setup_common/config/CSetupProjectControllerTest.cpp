/*
 * Tests how CSetupProjectController reads its JSON project document: how the app name falls back,
 * text in UTF-8 with a mark or in the ANSI code page, the defaults that stay before and after a
 * failed parse, the data folder, and Init reading each program's resource from the test
 * executable. It also tests IsRemovableDrive and MountPointOf on paths that cannot be resolved.
 */
#include "setup_common/config/CSetupProjectController.h"

#include <gtest/gtest.h>

#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "setup_common/config/RemovableDrive.h"

namespace {

using testing_support::PathText;
using testing_support::TempDir;

TEST(CSetupProjectController, AppNameFallsBackToTheProjectName) {
  CSetupProjectController without;
  ASSERT_TRUE(without.ParseConfig(R"({"projectname":"student","brandname":"Lumova"})"));
  // With no "appname" key, the project name is used; the brand name is not.
  EXPECT_EQ(without.GetAppName(), u"student");

  CSetupProjectController empty;
  ASSERT_TRUE(empty.ParseConfig(R"({"projectname":"student","appname":""})"));
  // An appname that is present but empty stays empty, so only a missing key makes the name fall
  // back.
  EXPECT_EQ(empty.GetAppName(), u"");

  CSetupProjectController named;
  ASSERT_TRUE(named.ParseConfig(R"({"projectname":"student","appname":"Lumova"})"));
  EXPECT_EQ(named.GetAppName(), u"Lumova");
}

TEST(CSetupProjectController, AnsiAndMarkedUtf8DocumentsGiveTheSameNames) {
  std::string utf8 = "{\"brandname\":\"Lumo考试\",\"appname\":\"考试\"}";
  // The same text in the ANSI code page. Only the UTF-8 copy gets the byte order mark, and both
  // copies must parse to the same UTF-16 names.
  std::string ansi = text::AnsiFromUtf16(text::Utf16FromUtf8(utf8));
  CSetupProjectController fromUtf8, fromAnsi;
  ASSERT_TRUE(fromUtf8.ParseConfig(("\xEF\xBB\xBF" + utf8).c_str()));
  ASSERT_TRUE(fromAnsi.ParseConfig(ansi.c_str()));
  EXPECT_EQ(fromUtf8.GetBrandName(), u"Lumo考试");
  EXPECT_EQ(fromAnsi.GetBrandName(), u"Lumo考试");
  EXPECT_EQ(fromAnsi.GetAppName(), u"考试");
}

TEST(CSetupProjectController, DefaultsBeforeParsingAndAfterABadDocument) {
  CSetupProjectController config;
  EXPECT_EQ(config.GetRegPublisher(), u"Lumova");
  // A failed parse returns false and leaves the default publisher in place; a null document also
  // returns false.
  EXPECT_FALSE(config.ParseConfig("not json"));
  EXPECT_EQ(config.GetRegPublisher(), u"Lumova");
  EXPECT_FALSE(config.ParseConfig(nullptr));
}

TEST(CSetupProjectController, DataFolderOnAFixedDiskIsTheSystemWideFolder) {
  TempDir dir;
  CSetupProjectController config;
  config.ParseConfig(R"({"projectname":"student"})");
  // The data root depends on where the program's folder lies, so the temporary folder stands in
  // for it. When that folder is on removable media, the test is skipped.
  config.SetExeFolderForTest(PathText(dir.Path()));
  if (IsRemovableDrive(PathText(dir.Path()))) GTEST_SKIP() << "the temporary folder is on removable media";
  EXPECT_EQ(config.GetDataRoot(), u"/var/lib/DUvuri");
  EXPECT_EQ(config.GetDataFolder(), u"/var/lib/DUvuri/student/Data");
}

TEST(RemovableDrive, UnreadablePathsAreNotRemovable) {
  EXPECT_FALSE(IsRemovableDrive(CString()));
  EXPECT_FALSE(IsRemovableDrive(u"/no/such/folder/anywhere"));
  EXPECT_FALSE(IsRemovableDrive(u"/proc"));  // no block device
  // /proc/self resolves to its mount point /proc, and a path that does not exist gives an empty
  // string.
  EXPECT_EQ(MountPointOf(u"/proc/self"), u"/proc");
  EXPECT_EQ(MountPointOf(u"/no/such"), u"");
}

}  // namespace

namespace {

TEST(CSetupProjectControllerInit, EachProgramReadsItsOwnResource) {
  CSetupProjectController updater;
  // Init reads the resource that belongs to the given SetupProgram from this test executable.
  ASSERT_TRUE(updater.Init(resource::ExecutableModule(), SetupProgram::Updater));
  EXPECT_EQ(updater.GetProjectName(), u"student");
  EXPECT_EQ(updater.GetAppName(), u"Lumova");
  EXPECT_FALSE(updater.GetUpdateDescUrl().IsEmpty());

  CSetupProjectController installer;
  ASSERT_TRUE(installer.Init(resource::ExecutableModule(), SetupProgram::Installer));
  EXPECT_EQ(installer.GetProjectName(), u"installer-document");
  EXPECT_EQ(installer.GetAppName(), u"installer-document");

  // No resource 147 and no file beside the program: the defaults stay.
  CSetupProjectController uninstaller;
  EXPECT_FALSE(uninstaller.Init(resource::ExecutableModule(), SetupProgram::Uninstaller));
  EXPECT_EQ(uninstaller.GetProjectName(), u"");
  // A failed Init leaves the default publisher in place, as a failed parse does.
  EXPECT_EQ(uninstaller.GetRegPublisher(), u"Lumova");
}

}  // namespace
