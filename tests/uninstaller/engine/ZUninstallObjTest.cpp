#include <gtest/gtest.h>

#include <sys/stat.h>

#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstallMarker.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/resource/Resources.h"
#include "tests/installer/SetupTestFixture.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/engine/ZUninstallObj.h"

using namespace setup_testing;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

namespace fs = std::filesystem;

class ZUninstallObjTest : public SetupTestFixture {
 protected:
  // A real installation into m_dir/apps/student, with the auto-start value.
  void Install() {
    ZInstallObj engine(ShippedNames(), resource::ModuleByName("payload_good"));
    engine.Start(PathText(m_dir / "apps"), m_window);
    ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE));
    m_messages.clear();
  }

  void Uninstall(const CString& brandName, int doneMessages = 1) {
    m_engine.Start(brandName, false, m_window);
    ASSERT_TRUE(WaitForMessages(WM_UNINSTALL_DONE, doneMessages));
    testing_support::ProcessEventsFor(100);
  }

  void SetInstallPath(const CString& path) {
    registry::RegistryKey key;
    ASSERT_TRUE(key.Create(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
    key.SetString(u"DisplayName", u"Lumova");
    ASSERT_TRUE(key.SetString(u"InstallPath", path));
  }

  bool EntryExists() {
    registry::RegistryKey key;
    return key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")).Ok();
  }

  bool RunValueExists() {
    registry::RegistryKey run;
    registry::RegistryValue value;
    return run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath) && run.QueryValue(u"student", value);
  }

  fs::path Installed() const { return m_dir / "apps/student"; }

  ZUninstallObj m_engine{ShippedNames()};
};

TEST_F(ZUninstallObjTest, RemovesTheTreeTheLinksTheEntryAndTheAutoStartWithProgressToTheEnd) {
  Install();
  ASSERT_TRUE(RunValueExists());
  ASSERT_TRUE(fs::exists(m_dir / "autostart/lumova-run-student.desktop"));
  fs::path quickLaunch = m_dir / "home/.local/share/lumova/Quick Launch";
  WriteBytes(quickLaunch / "Lumova.desktop", "a copy of the link");
  // Students' links in their shared folders, to a file and a folder outside.
  WriteBytes(m_dir / "outside/keep.txt", "keep");
  fs::create_directory_symlink(m_dir / "outside", Installed() / "Audio/outside-link");
  fs::create_symlink(m_dir / "outside/keep.txt", Installed() / "Html/student/data/keep-link");
  // Files: six unpacked, the marker, the quick-launch link and the two
  // planted links.
  const int treeFiles = 6 + 1 + 1 + 2;
  Uninstall(u"Lumova");

  const int total = treeFiles + 1 + 2 + 1;
  EXPECT_EQ(m_engine.TotalSteps(), total);
  EXPECT_EQ(m_engine.StepsDone(), total);
  std::vector<Message> expected;
  for (int step = 1; step <= total; ++step) expected.push_back({WM_UNINSTALL_PROGRESS, step, total});
  EXPECT_EQ(Messages(WM_UNINSTALL_PROGRESS), expected);
  EXPECT_EQ(Messages(WM_UNINSTALL_DONE), (std::vector<Message>{{WM_UNINSTALL_DONE, 0, 0}}));

  EXPECT_FALSE(fs::exists(Installed()));
  EXPECT_TRUE(fs::exists(m_dir / "apps"));
  EXPECT_EQ(ReadBytes(m_dir / "outside/keep.txt"), "keep");
  EXPECT_FALSE(fs::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_FALSE(fs::exists(Programs() / "Lumo考试"));
  EXPECT_FALSE(fs::exists(quickLaunch / "Lumova.desktop"));
  EXPECT_FALSE(EntryExists());
  // Nothing of the uninstalled program starts at the next login.
  EXPECT_FALSE(RunValueExists());
  EXPECT_FALSE(fs::exists(m_dir / "autostart/lumova-run-student.desktop"));
}

TEST_F(ZUninstallObjTest, AnotherBrandDeletesNothingAndEndsAtOnce) {
  Install();
  Uninstall(u"Other", 2);
  EXPECT_EQ(Count(WM_UNINSTALL_DONE), 2);
  EXPECT_TRUE(Messages(WM_UNINSTALL_PROGRESS).empty());
  EXPECT_TRUE(fs::exists(Installed() / "Lumova"));
  EXPECT_TRUE(fs::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_TRUE(EntryExists());
  EXPECT_TRUE(RunValueExists());
}

TEST_F(ZUninstallObjTest, NoEntryMeansNothingIsDeletedEvenWithAnEmptyBrand) {
  WriteBytes(Desktop() / "Lumo考试.desktop", "someone else's");
  Uninstall(u"", 2);
  EXPECT_TRUE(fs::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_TRUE(Messages(WM_UNINSTALL_PROGRESS).empty());
}

// A registered folder is emptied only when it is the installation the
// installer recorded there: holding the installed Uninstall program and the
// installer's marker for that folder, owned by the uninstaller's user and
// writable by nobody else. Anything else is left whole and the window is
// told so; the entry, the links and the auto-start value still go.
TEST_F(ZUninstallObjTest, ARegisteredFolderThatIsNotTheRecordedInstallationIsLeftWhole) {
  Install();
  const std::string marker = ReadBytes(Installed() / ".PapyraInstall");
  // Somebody's own folder named like the project, with a program of that name.
  WriteBytes(m_dir / "foreign/student/Uninstall", "#!/bin/sh\n");
  WriteBytes(m_dir / "foreign/student/precious.txt", "data");
  // The same with the marker copied from the real installation.
  WriteBytes(m_dir / "copied/student/Uninstall", "#!/bin/sh\n");
  WriteBytes(m_dir / "copied/student/.PapyraInstall", marker);
  WriteBytes(m_dir / "copied/student/precious.txt", "data");
  // A link to the real installation.
  fs::create_directory_symlink(Installed(), m_dir / "link");
  // A whole installation with its own marker, but in a folder anyone may
  // write in.
  fs::create_directories(m_dir / "open");
  fs::copy(Installed(), m_dir / "open/student", fs::copy_options::recursive);
  WriteBytes(m_dir / "open/student/.PapyraInstall", InstallMarkerText(PathText(m_dir / "open/student"), u"student"));
  chmod((m_dir / "open/student").c_str(), 0777);
  struct Case {
    CString path;
    fs::path mustStay;
    bool told;  // the window hears that a folder was left
  } cases[] = {
      {u"/", "/usr", true},
      {u"/usr", "/usr/bin", true},
      {u"", Installed() / "Lumova", false},
      {PathText(m_dir / "foreign/student"), m_dir / "foreign/student/precious.txt", true},
      {PathText(m_dir / "copied/student"), m_dir / "copied/student/precious.txt", true},
      {PathText(m_dir / "link"), Installed() / "Lumova", true},
      {PathText(m_dir / "open/student"), m_dir / "open/student/Lumova", true},
      {PathText(m_dir / "apps/../apps/student"), Installed() / "Lumova", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::Utf8FromCString(c.path));
    SetInstallPath(c.path);
    m_messages.clear();
    Uninstall(u"Lumova");
    EXPECT_TRUE(fs::exists(c.mustStay));
    EXPECT_TRUE(fs::exists(Installed() / "Lumova"));
    EXPECT_EQ(Messages(WM_UNINSTALL_DONE).back().wParam, c.told ? kUninstallFolderLeft : 0);
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(RunValueExists());
  }
  EXPECT_TRUE(fs::exists(m_dir / "foreign/student/precious.txt"));
  EXPECT_TRUE(fs::is_symlink(m_dir / "link"));
}

TEST_F(ZUninstallObjTest, AnInstallationThatIsGoneIsNoFailure) {
  Install();
  fs::remove_all(Installed());
  Uninstall(u"Lumova");
  EXPECT_EQ(Messages(WM_UNINSTALL_DONE), (std::vector<Message>{{WM_UNINSTALL_DONE, 0, 0}}));
  EXPECT_EQ(m_engine.TotalSteps(), 1 + 2 + 1);
  EXPECT_FALSE(EntryExists());
}

}  // namespace
